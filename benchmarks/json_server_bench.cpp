// The JSON-lines server: 200,000 pipelined requests (NotLang on a short word, and a few other
// simple ones) through RunJsonMode from a memory file to output that is thrown away, so the
// figure is the server's own cost per request with no process start and no terminal; and the
// reading of one request line alone, by the server's reader and by the reference it replaced
// (nlohmann::json's event parser). Items are requests.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/json_mode.h"
#include "cli/json_request.h"
#include "cli/testing/reference_json_request.h"

namespace {

constexpr int kPipelined = 200000;

const char* const kRequests[] = {
    R"({"op":"NotLang","args":["ghbdtn"]})",
    R"({"op":"Copy","args":["abcdef",2,3],"id":7})",
    R"({"op":"Sravnit","args":["Кот","кот",true]})",
};

// Output that is thrown away without being held.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A memory file holding n copies of the request line.
int InputOf(const char* request, int n) {
  std::string input;
  for (int i = 0; i < n; ++i) (input += request) += '\n';
  const int fd = ::memfd_create("requests", 0);
  if (::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
  return fd;
}

void BM_JsonServer(benchmark::State& state) {
  const char* request = kRequests[state.range(0)];
  const int fd = InputOf(request, kPipelined);
  Discard discard;
  std::ostream out(&discard);
  std::ostringstream err;
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    benchmark::DoNotOptimize(RunJsonMode(fd, out, err, {}));
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * kPipelined);
  state.SetLabel(request);
}
BENCHMARK(BM_JsonServer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

template <class Reader>
void BM_ReadRequest(benchmark::State& state) {
  const std::string line = kRequests[state.range(0)];
  Reader reader;
  std::string id;
  for (auto _ : state) {
    id.clear();
    benchmark::DoNotOptimize(reader.Read(line, id).op);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(line);
}
BENCHMARK(BM_ReadRequest<RequestReader>)->DenseRange(0, 2);
BENCHMARK(BM_ReadRequest<ReferenceRequestReader>)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
