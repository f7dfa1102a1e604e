// The look-alike tables that the bench passes to AntiAntibot: Latin letters that look like
// Russian ones, and those Russian letters (all small), paired position by position.
// AntiAntibot("peku", changed, kLookalikeFrom, kLookalikeTo) is "реки".
#pragma once

namespace lexomat {

// 12 small Latin letters, then 14 capitals.
inline constexpr char kLookalikeFrom[] = "eyuopakxcbnmETYUOPADHKXCBM";

// The Windows-1251 bytes of "еуиоракхсьптетуиораднкхсвм": capitals map to small letters, small b
// to ь and capital B to в, small m and capital T both to т, small n to п.
inline constexpr char kLookalikeTo[] =
    "\xE5\xF3\xE8\xEE\xF0\xE0"       // е у и о р а   for e y u o p a
    "\xEA\xF5\xF1\xFC\xEF\xF2"       // к х с ь п т   for k x c b n m
    "\xE5\xF2\xF3\xE8\xEE\xF0\xE0"   // е т у и о р а for E T Y U O P A
    "\xE4\xED\xEA\xF5\xF1\xE2\xEC";  // д н к х с в м for D H K X C B M

}  // namespace lexomat
