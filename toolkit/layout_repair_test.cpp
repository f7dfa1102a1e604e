#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/keyboard_keys.h"
#include "toolkit/layout_dictionary.h"
#include "toolkit/testing/test_text.h"
#include "toolkit/vtext.h"

using namespace lexomat;

namespace {

struct Row {
  const char *text, *expected;
};

// Both columns go through T, so they are compared in Text's own bytes. EXPECT_EQ does not stop the
// loop: one run reports each failing row, named by its typed text.
void ExpectRepairs(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(vText().FixLayout(T(r.text)), T(r.expected)) << r.text;
}

}  // namespace

TEST(FixLayout, RepairsWordsTypedInTheOtherLayout) {
  // In the last row «нщгб» reads "you," since «б» sits on the comma's key, while the «,» after
  // «Ьфкн» ends the message and so reads as "?".
  ExpectRepairs({
      {"ghbdtn", "привет"},
      {"Ghbdtn", "Привет"},
      {"GHBDTN", "ПРИВЕТ"},
      {"'nj vjq ,hfn", "это мой брат"},  // keys that carry letters: ' for э, , for б
      {"z nt,z k.,k./", "я тебя люблю."},
      {"Руддщб цщкдв", "Hello, world"},
      {"Рщц фку нщгб Ьфкн,", "How are you, Mary?"},  // the key of «?» at the end
  });
}

TEST(FixLayout, PunctuationAsTheUserMeantIt) {
  // The comma of the first row would be «б» if read as a key, yet has to stay a comma; in the
  // second row "?" and "&" have to be read as keys, giving «,» and «?».
  ExpectRepairs({
      {"ghbdtn, rfr ltkf?", "привет, как дела?"},  // typed as themselves: kept
      {"ghbdtn? rfr ltkf&", "привет, как дела?"},  // the keys of «,» and «?»
      {"rfr ltkf&", "как дела?"},
      {"ckjdj [jhjij/", "слово хорошо."},  // «/» is the key of «.»
      {"@ghbdtn@", "\"привет\""},
  });
}

TEST(FixLayout, RepairsOnlyTheWordsTypedWrong) {
  ExpectRepairs({
      {"Hello, ghbdtn", "Hello, привет"},
      {"Привет, rfr ltkf?", "Привет, как дела?"},
      {"ghbdtn Hello", "привет Hello"},
      {"Привет, Dmitry", "Привет, Dmitry"},  // a Latin name in Russian text
      {"Yfgbib vyt yf user@example.com", "Напиши мне на user@example.com"},
      {"Yfgbib vyt yf b@ghbdtn.ru", "Напиши мне на b@ghbdtn.ru"},  // a one-letter local part
  });
}

TEST(FixLayout, LeavesWhatNeitherLayoutMakesAWordOf) {
  ExpectRepairs({
      {"", ""},
      {"привет, как дела?", "привет, как дела?"},
      {"Hello, world", "Hello, world"},
      {"123 456,78 3.14", "123 456,78 3.14"},
      {"https://example.com/ghbdtn", "https://example.com/ghbdtn"},
      {"www.ghbdtn.ru", "www.ghbdtn.ru"},
      {"user@example.com", "user@example.com"},
      {":) ;) :-D :P xD", ":) ;) :-D :P xD"},
      {"r2d2 x86_64", "r2d2 x86_64"},  // letters on both sides of digits
      {"пpивeт", "пpивeт"},            // both scripts in one word
      {"її ґанок", "її ґанок"},        // letters no ЙЦУКЕН key gives
      {"-- ... !!! ???", "-- ... !!! ???"},
  });
}

// The same "b" becomes «и» between "vfvf" and "gfgf" and stays between "and" and "or", so judging
// each word alone cannot pass both rows.
TEST(FixLayout, DoubtfulWordsFollowTheirNeighbours) {
  // «b» is a letter in English and «и» a word in Russian; «herb» and «руки» are both words.
  ExpectRepairs({
      {"vfvf b gfgf", "мама и папа"},
      {"and b or", "and b or"},
      {"руки", "руки"},
      {"мои руки", "мои руки"},
  });
}

// How often people use a word decides between readings that both are words: a short, frequent
// word typed wrong among words typed right is repaired, a word typed right stays although its
// keys give a frequent word of the other language.
TEST(FixLayout, FrequentWordsWinAmongTheirNeighbours) {
  ExpectRepairs({
      {"Все vs чем-то похожи", "Все мы чем-то похожи"},
      {"Мама b папа", "Мама и папа"},
      {"Я yt знаю, ult он", "Я не знаю, где он"},
      {"nt,t yt cnslyj?", "тебе не стыдно?"},
      {"I like еру cat", "I like the cat"},
      {"Ш рфму ф вщп", "I have a dog"},
      {"Дай руку", "Дай руку"},                  // «here»
      {"I was in the box", "I was in the box"},  // «шт»
      {"держи себя в руках", "держи себя в руках"},
      {"and b or", "and b or"},
  });
}

// What a word typed in the other layout stands beside: names of programs and options in a
// sentence typed wrong, a letter's name, digits; punctuation typed on letter keys.
TEST(FixLayout, WhatStandsBesideTheWords) {
  ExpectRepairs({
      {"Ajhvfnbhjdfybt (nroff bkb troff)", "Форматирование (nroff или troff)"},
      {"Gfhfvtnh -r jnrk.xftn", "Параметр -r отключает"},
      {"Язык C хорош", "Язык C хорош"},
      {"Руддщ ююю", "Hello ..."},              // keys of «.» only
      {"Мщдю 12б Тщю 4ю", "Vol. 12, No. 4."},  // digits beside them
      {"Црфе шы ше,", "What is it?"},          // ЙЦУКЕН's «,» is QWERTY's «?»
  });
}

// A single capital inside a sentence, or a letter between brackets, names a letter in either
// reading, so its neighbours decide; an option in brackets is no word; a reading of
// punctuation only is weighed as it stands («Ж)» is «:)»).
TEST(FixLayout, LetterNamesFollowTheirNeighbours) {
  ExpectRepairs({
      {"Ш дшлу С ыщ ьгср", "I like C so much"},
      {"Еру сщккусе фтыцук шы (и).", "The correct answer is (b)."},
      {"Регулярное выражение (-r), шаблон (-w).", "Регулярное выражение (-r), шаблон (-w)."},
      {"руфвук тфьу Ж)", "header name :)"},
      {"Язык C хорош", "Язык C хорош"},
      {"ОПИСАНИЕ В Linux", "ОПИСАНИЕ В Linux"},  // a heading, then a sentence
      {"Ищщлыб т.Ж Ф ьфпшс ызуддю", "Books, n.: A magic spell."},
  });
}

// A single small letter where a sentence or a clause begins names a letter (sentences begin
// with capitals), so its neighbours decide; after an ellipsis it may be a word. A word in
// capitals stays an abbreviation unless its other reading is a word people use.
TEST(FixLayout, SmallLettersWhereASentenceBegins) {
  ExpectRepairs({
      {"Тип доступа: c текущий каталог. e работающий файл. r корневой каталог.",
       "Тип доступа: c текущий каталог. e работающий файл. r корневой каталог."},
      {"Привет. b ns nj;t", "Привет. и ты тоже"},
      {"Аппетит приходит... b уходит", "Аппетит приходит... и уходит"},
      {"Соответствующий FHS глобальный кэш", "Соответствующий FHS глобальный кэш"},
      {"ЙЩЕВЖ Ерфе шы еру йгуыешщт", "QOTD: That is the question"},
      {"Санкции США против", "Санкции США против"},
  });
}

// A token that no dictionary judges (a name with digits, a number), between words typed on
// ЙЦУКЕН for English, was typed there too when it holds what only that keyboard gives (Russian
// letters, «№»); digits and punctuation of both keyboards are taken as meant, and so is
// anything beside words typed right.
TEST(FixLayout, NumbersAmongWordsTypedWrongFollowThem) {
  ExpectRepairs({
      {"Ершы шы ЬшП-25б ф ашпреук", "This is MiG-25, a fighter"},
      {"Модель ЬшП-25б летит", "Модель ЬшП-25б летит"},
      {"Ершы шы 2ю4ю3ю5 тщц", "This is 2.4.3.5 now"},
      {"Шеуь №3 шы еруку", "Item #3 is there"},
      {"Ше сщыеы 1.2 ещвфн", "It costs 1.2 today"},
      {"Шеуь №3", "Item №3"},  // no judged word after it
      {"Версия 2ю4ю3ю5 вышла", "Версия 2ю4ю3ю5 вышла"},
  });
}

// QWERTY's keys of Russian letters where an English word has no use for them make the English
// reading less likely: «to`» is «ещё» among words typed wrong; «Don`t» stays.
TEST(FixLayout, KeysOfRussianLettersInsideWords) {
  ExpectRepairs({
      {"To` yfgkfxtntcm/", "Ещё наплачетесь."},
      {"Don`t worry, be happy", "Don`t worry, be happy"},
  });
}

// Initials and abbreviations of single letters with full stops weigh as one doubtful word.
TEST(FixLayout, AbbreviationsOfSingleLetters) {
  ExpectRepairs({
      {"визуальное выделение и т.п.", "визуальное выделение и т.п."},
      {"Ghfdrf cnhjrb b n/g/", "Правка строки и т.п."},
      {"Вы хотите удалить его? (y/N)", "Вы хотите удалить его? (y/N)"},
  });
}

// Words with hyphens are weighed by their parts, in short tokens and in ones longer than the
// tokens read as bit masks (64 bytes), with the punctuation around them.
TEST(FixLayout, HyphenatedWordsAndLongTokens) {
  const std::string chain = "ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn-ghbdtn";
  const std::string repaired =
      "привет-привет-привет-привет-привет-привет-привет-привет-привет-привет";
  const std::string rows[][2] = {
      {"rnj-nj ult-nj", "кто-то где-то"},
      {"xnj-nj? rnj-nj", "что-то, кто-то"},
      {chain, repaired},
      {chain + "-ghbdtn,", repaired + "-привет,"},  // 77 bytes
      {"ghbdtn " + chain + "ghbdtn", "привет " + repaired + "привет"},
  };
  for (const auto& [text, expected] : rows)
    EXPECT_EQ(vText().FixLayout(T(text.c_str())), T(expected.c_str())) << text;
}

TEST(FixLayout, KeepsEveryByteBetweenTheWords) {
  // A hex escape swallows every hex digit after it, so a word placed right after \xA0 must not
  // begin with a–f or a digit unless the literal is split.
  ExpectRepairs({
      {"  ghbdtn\t\trfr\r\n", "  привет\t\tкак\r\n"},
      {"ghbdtn\xC2\xA0rfr", "привет\xC2\xA0как"},  // a no-break space parts words too
  });
}

// Any bytes at all: the words that stay come back byte for byte, and nothing fails.
TEST(FixLayout, ArbitraryBytes) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, so empty messages are covered too.
    std::string bytes(random() % 40, '\0');
    // A quarter of the bytes are forced to spaces, which cuts the noise into short words.
    for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? ' ' : random());
    const Text repaired = vText().FixLayout(Text(bytes));
    std::size_t spaces = 0, spaces_after = 0;
    for (char c : bytes) spaces += c == ' ';
    for (char c : repaired.str()) spaces_after += c == ' ';
    EXPECT_EQ(spaces, spaces_after);
  }
}

// The data is one copy that every thread reads.
TEST(FixLayout, ThreadsShareTheData) {
  const Text typed = T("Ghbdtn? rfr ltkf& Xnj yjdjuj? Hello, world");
  const Text expected = vText().FixLayout(typed);
  std::vector<std::thread> threads;
  // One counter per thread, so no lock is needed: distinct elements of a vector<int> may be
  // written concurrently, which vector<bool> would not allow.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) wrong[t] += vText().FixLayout(typed) != expected;
    });
  // The joins must come before wrong is read, and before the threads are destroyed, as destroying
  // a joinable std::thread ends the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(KeyboardKeys, TheTwoTablesAreEachOthersReverse) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    const unsigned char russian = keyboard_keys::kRussianFromLatin[c];
    // A byte that maps to itself is not checked. Any other must survive the round trip, as g → п →
    // g, so two changed keys cannot share one character.
    if (russian != c) {
      EXPECT_EQ(keyboard_keys::kLatinFromRussian[russian], c) << b;
    }
    // The opposite direction catches entries of the reverse table that the forward one lacks.
    const unsigned char latin = keyboard_keys::kLatinFromRussian[c];
    if (latin != c) {
      EXPECT_EQ(keyboard_keys::kRussianFromLatin[latin], c) << b;
    }
  }
}

TEST(KeyboardKeys, ShiftedKeys) {
  // The pairs hold for a single lookup only: applied repeatedly, "&" would go on to "?", then ","
  // and then «б».
  const Row rows[] = {
      {"g", "п"}, {"G", "П"}, {",", "б"}, {"<", "Б"},  {"`", "ё"}, {"~", "Ё"},
      {"/", "."}, {"?", ","}, {"&", "?"}, {"@", "\""}, {"#", "№"}, {"$", ";"},
      {"^", ":"}, {"|", "/"}, {"1", "1"}, {"!", "!"},  {"-", "-"}, {" ", " "},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Text(std::string(1, keyboard_keys::RussianFromLatin(T(r.text).str()[0]))),
              T(r.expected))
        << r.text;
}

// The small letters sit where NotLang puts them.
TEST(KeyboardKeys, LettersAgreeWithNotLang) {
  for (char c = 'a'; c <= 'z'; ++c)
    EXPECT_EQ(std::string(1, keyboard_keys::RussianFromLatin(c)),
              vText().NotLang(Text(std::string(1, c))).str())
        << c;
}

TEST(LayoutDictionary, FindsWordsInTheirForms) {
  using layout_dictionary::Find;
  using layout_dictionary::Form;
  using layout_dictionary::Language;
  // Find is given folded words, so «ёлка» is looked up as «елка» and "NASA" as "nasa".
  const auto fold = [](const char* utf8) {
    std::string s = T(utf8).str();
    for (char& c : s) c = static_cast<char>(layout_words::kFold[static_cast<unsigned char>(c)]);
    return s;
  };
  EXPECT_EQ(Find(Language::kRussian, fold("привет")), Form::kLower);
  EXPECT_EQ(Find(Language::kRussian, fold("исследует")), Form::kLower);  // an inflected form
  EXPECT_EQ(Find(Language::kRussian, fold("ёлка")), Form::kLower);
  EXPECT_EQ(Find(Language::kRussian, fold("москва")), Form::kCapitalized);
  EXPECT_EQ(Find(Language::kRussian, fold("ghbdtn")), Form::kNone);
  EXPECT_EQ(Find(Language::kEnglish, fold("hello")), Form::kLower);
  EXPECT_EQ(Find(Language::kEnglish, fold("don't")), Form::kLower);
  // The query is "paris" by now, so kCapitalized can only come from the dictionary's data, not
  // from the capital typed here.
  EXPECT_EQ(Find(Language::kEnglish, fold("Paris")), Form::kCapitalized);
  EXPECT_EQ(Find(Language::kEnglish, fold("NASA")), Form::kAllCaps);
  EXPECT_EQ(Find(Language::kEnglish, fold("ghbdtn")), Form::kNone);
  EXPECT_EQ(Find(Language::kEnglish, fold("привет")), Form::kNone);
}

TEST(LayoutDictionary, CountsHowOftenWordsAreUsed) {
  using layout_dictionary::Count;
  using layout_dictionary::Language;
  EXPECT_GT(Count(Language::kRussian, T("не").str()), Count(Language::kRussian, T("нет").str()));
  EXPECT_GT(Count(Language::kRussian, T("еще").str()), 0u);  // «ещё», folded
  EXPECT_EQ(Count(Language::kRussian, T("ещё").str()), 0u);  // only folded words are looked up
  EXPECT_GT(Count(Language::kEnglish, "the"), Count(Language::kEnglish, "cat"));
  EXPECT_EQ(Count(Language::kEnglish, "ghbdtn"), 0u);
  EXPECT_GT(layout_dictionary::CountedWords(Language::kEnglish), Count(Language::kEnglish, "the"));
}

// The true reading has to lead by more than 1, not merely come out ahead. The words are written in
// small letters without «ё», so they need no folding.
TEST(LayoutDictionary, LetterStatisticsTellWordsFromKeys) {
  using layout_dictionary::Language;
  using layout_dictionary::Plausibility;
  // Words no dictionary holds, and what their keys give in the other layout.
  EXPECT_GT(Plausibility(Language::kRussian, T("прикольненько").str()),
            Plausibility(Language::kEnglish, "ghbrjkmytymrj") + 1);
  EXPECT_GT(Plausibility(Language::kEnglish, "blorfing"),
            Plausibility(Language::kRussian, T("идщкаштп").str()) + 1);
  // The digit has no symbol in the English statistics, and minus infinity makes such a word lose
  // to any finite score.
  EXPECT_EQ(Plausibility(Language::kEnglish, "a1"), -std::numeric_limits<float>::infinity());
}
