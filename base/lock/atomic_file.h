// Atomic replacement of a file's whole content, so that a crash or a full disk leaves the old
// content or the new one, never a mix; how the temporary file stays private: atomic_file.cpp.
#pragma once

#include <span>
#include <string_view>

#include "toolkit/text.h"

namespace lexomat {

class BaseFileLock;

// Replaces the file at path (a Windows-1251 name) with bytes, under the base file's lock
// (see file_lock.h): the one way for code outside the base to rewrite a base file, for instance
// to reset it. The new file keeps the old one's owner, group and mode where the process may set
// them (other hard links keep the old content); a path that is a symbolic link is followed and
// stays a link; a missing file is created with NewFileMode (file_permissions.h).
// Raises EIniFileException "Unable to write to " + path, with its cause, when the lock cannot be
// had or the file cannot be replaced (a folder or other non-regular file in its place, a full disk,
// a file-size limit, a failed flush, a missing or read-only folder, a file the process may not
// write, more bytes than kMaxFileBytes of whole_file.h, which no reader would take in); the old
// file then stays byte for byte, no temporary file is left and, where the place holds nothing that
// can be written, no lock file is made. Must not be called while this process holds the base file's
// lock (within an operation of the base on the same file).
void WriteFileAtomically(const Text& path, std::string_view bytes);

// The same replacement under lock, which the caller took on path (LockBaseFile) before it read
// the file. Fails, writing nothing, when the file is no longer the version that lock was taken on
// (looked at before the temporary file is written and again just before the rename, see
// BaseFileLock::LastLook) or, for a file that was missing, when another one created it
// meanwhile; the reason tells who may have. Temporary files that a killed writer left beside the
// file are removed on the way.
void ReplaceFileAtomically(BaseFileLock& lock, const Text& path, std::string_view bytes);

// The same with the new content given as consecutive pieces, written as if joined, so that a
// large content made mostly of the bytes as read is never copied into one string first.
void ReplaceFileAtomically(BaseFileLock& lock, const Text& path,
                           std::span<const std::string_view> pieces);

}  // namespace lexomat
