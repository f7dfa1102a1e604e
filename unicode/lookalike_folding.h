// Look-alike folding for text that enters as Unicode: characters that Windows-1251 lacks but
// that imitate one of its letters (Greek «π», Cyrillic supplements, fullwidth «ｐ», mathematical
// «𝐩», letter-like symbols) become that letter, and invisible characters and combining marks
// hidden between letters are dropped, so the text then fits Windows-1251. Which letter a
// character imitates comes from Unicode's confusables data (ICU's spoof checker skeletons) and
// its compatibility form (NFKC); where both a Latin and a Cyrillic letter look alike, the
// letters of its word decide («πора» gives «пора», «πizza» gives «nizza»).
//
// A separate library, the one part that links ICU: the toolkit stays plain C++.
#pragma once

#include <string>
#include <string_view>

namespace lookalike_folding {

// utf8 with look-alikes folded. Every character Windows-1251 holds is kept byte for byte, so
// text without look-alikes comes back unchanged; a character that imitates no letter, and
// malformed UTF-8, are kept too (the codec then refuses them as before). Safe from any thread.
std::string Fold(std::string_view utf8);

}  // namespace lookalike_folding
