// Atomic replacement of a file's whole content: the new bytes go to a temporary file in the
// folder of the file (of its target when the path is a symbolic link, which stays a link), are
// flushed to disk and renamed over it, and the folder is flushed too. A crash or a full disk
// leaves either the old content or the new one, never a mix.
#pragma once

#include <string_view>

#include "toolkit/text.h"

// Replaces the file at path (a Windows-1251 name) with bytes, under the base file's lock
// (see file_lock.h): the one way for code outside the base to rewrite a base file, for instance
// to reset it. The new file keeps the old one's permissions; a missing file is created.
// Raises EIniFileException "Unable to write to " + path when the lock cannot be had within its
// timeout or the file cannot be replaced (a folder or other non-regular file in its place, a
// full disk, a file-size limit, a missing or read-only folder, a file the process may not
// write); the old file then stays byte for byte and the temporary file is removed. Must not be
// called while this process holds the base file's lock (within an operation of the base on the
// same file).
void WriteFileAtomically(const Text& path, std::string_view bytes);

// The same replacement without taking the lock, for a caller that holds it already. Temporary
// files that killed writers left beside the file are removed on the way.
void ReplaceFileAtomically(const Text& path, std::string_view bytes);
