// Look-alike folding for text that enters as Unicode: characters that Windows-1251 lacks but
// that imitate one of its letters (Greek «π», Cyrillic supplements, fullwidth «ｐ», mathematical
// «𝐩», letter-like symbols) become that letter, and invisible characters and combining marks
// hidden between letters are dropped, so the text then fits Windows-1251. Which letter a
// character imitates comes from Unicode's confusables data (ICU's spoof checker skeletons) and
// its compatibility form (NFKC); a letter with a mark that Windows-1251 lacks becomes the letter
// it imitates, else its base letter («ѝ» gives «й», «ő» «o»).
//
// Every word comes out in one script. A letter that has a look-alike in one script only (Latin
// «l», Cyrillic «л», Greek «π» for «п») decides its word's script, and the word's other letters
// follow it, those Windows-1251 holds included: «пpивeт» with Latin p and e gives «привет»,
// «Hеllо» with Cyrillic е and о gives «Hello». A word of letters that look alike in both
// scripts is in its letters' own script when they agree, else in the one in which a dictionary
// knows it, else in its neighbours'. Words of one script stay as written («iPhone» in Russian
// text), and so do words that hold letters of one script only on both sides («iPhoneы»); a
// single letter among words of the other script follows them («мама a папа»).
//
// A separate library, the one part that links ICU: the toolkit stays plain C++.
#pragma once

#include <string>
#include <string_view>

namespace lookalike_folding {

// utf8 with look-alikes folded. Text whose words are each in one script and hold no look-alike
// comes back byte for byte; a character that imitates no letter, and malformed UTF-8, are kept
// (the codec then refuses them as before). Safe from any thread.
std::string Fold(std::string_view utf8);

}  // namespace lookalike_folding
