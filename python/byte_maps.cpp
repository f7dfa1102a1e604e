#include "python/byte_maps.h"

#include <pybind11/pybind11.h>

#include <optional>

#include "toolkit/huge_pages.h"

using namespace lexomat;

namespace py = pybind11;

std::shared_ptr<const ByteMap> ByteMapOf(const operations::Operation& op) {
  if (!op.mapsEachByte) return nullptr;
  vText v;
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    operations::Arguments args({Text(std::string(1, static_cast<char>(b)))});
    table[b] = static_cast<unsigned char>(std::get<Text>(operations::Run(op, {&v}, args)).str()[0]);
  }
  return std::make_shared<const ByteMap>(table);
}

PyObject* MappedBytes(const ByteMap& map, PyObject* o, std::size_t release, std::size_t most) {
  Py_buffer view;
  if (PyObject_GetBuffer(o, &view, PyBUF_SIMPLE) != 0) return nullptr;
  const auto n = static_cast<std::size_t>(view.len);
  PyObject* out = n <= most ? PyBytes_FromStringAndSize(nullptr, view.len) : nullptr;
  if (out != nullptr) {
    char* to = PyBytes_AS_STRING(out);
    AdviseHugePages(to, n);
    // The exported buffer cannot be resized meanwhile, and the new bytes is no one else's yet.
    std::optional<py::gil_scoped_release> unlocked;
    if (n >= release) unlocked.emplace();
    MapBytes(map, static_cast<const char*>(view.buf), to, n);
  }
  PyBuffer_Release(&view);
  return out;
}

// A borrowed text is read once and its map written once, not copied first.
void MapText(const ByteMap& map, Text& t, std::size_t release) {
  std::optional<py::gil_scoped_release> unlocked;
  if (t.view().size() >= release) unlocked.emplace();
  if (t.borrowed()) {
    t = Text(MappedCopy(map, t.view()));
    return;
  }
  std::string& s = t.str();
  MapBytes(map, s.data(), s.data(), s.size());
}
