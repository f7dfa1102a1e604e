// The lower case of a text visited a chunk at a time through one reused buffer, so that a phrase
// search in the lower case of a large text never folds and rereads a copy of all of it.
// Consecutive chunks overlap by the bytes that a phrase starting in one chunk reaches into the
// next, so every occurrence lies whole inside the chunk that owns its start.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/byte_map.h"
#include "toolkit/case_table.h"

// Starts per chunk: the folded bytes of a chunk stay in the first-level cache while searched.
inline constexpr std::size_t kFoldedChunkStarts = std::size_t{1} << 14;

// Calls visit(folded, start, owned) for consecutive chunks of text, in order, until visit returns
// false. folded is the lower case of the bytes of text from start on; its first owned bytes are
// the starts that belong to this chunk, and it holds up to reach bytes more where the text goes
// on. The owned ranges tile the text. A reach beyond the chunk size enlarges the chunk, so each
// byte is folded at most twice. The empty text gives no chunk.
template <class Visit>
void ForEachFoldedChunk(std::string_view text, std::size_t reach, Visit visit,
                        std::size_t starts = kFoldedChunkStarts) {
  starts = std::max({starts, reach, std::size_t{1}});
  std::string buffer(std::min(text.size(), starts + reach), '\0');
  for (std::size_t start = 0; start < text.size(); start += starts) {
    const std::size_t owned = std::min(starts, text.size() - start);
    const std::size_t size = std::min(owned + reach, text.size() - start);
    MapBytes(case_table::kLower, text.data() + start, buffer.data(), size);
    if (!visit(std::string_view(buffer.data(), size), start, owned)) return;
  }
}

// The chunks as a search sees them: the lower case as above, or with fold false the text itself
// as one chunk that owns every start.
template <class Visit>
void ForEachSearchedChunk(std::string_view text, std::size_t reach, bool fold, Visit visit) {
  if (!fold) {
    if (!text.empty()) visit(text, 0, text.size());
    return;
  }
  ForEachFoldedChunk(text, reach, visit);
}
