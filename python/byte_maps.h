// The operations that map each byte alone (the case maps, NotLang) between Python's own
// buffers: the argument's buffer is read in place and the result written straight into the new
// bytes, or a str's bytes mapped where the codec put them, with no text in between.
#pragma once

#include <Python.h>

#include <memory>

#include "operations/operation.h"
#include "toolkit/byte_map.h"

// op's map of the 256 byte values, read off the operation itself; nullptr for an operation that
// does not map each byte alone.
std::shared_ptr<const lexomat::ByteMap> ByteMapOf(const operations::Operation& op);

// A new bytes object of the bytes of o's buffer mapped, without the GIL from release bytes on;
// nullptr with a Python error set when that fails, and with none for a buffer of more than most
// bytes.
PyObject* MappedBytes(const lexomat::ByteMap& map, PyObject* o, std::size_t release,
                      std::size_t most);

// t's bytes mapped, without the GIL from release bytes on: in place, or into a text of its own
// when t borrows them.
void MapText(const lexomat::ByteMap& map, lexomat::Text& t, std::size_t release);
