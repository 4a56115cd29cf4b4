// The holidays' names; the kana are the readings the Cabinet Office gives with each name.
#include "tools/companion/holidays/holiday_names.h"

namespace holidays {

const HolidayNameText holiday_names[static_cast<int>(HolidayName::count)] = {
    {"元日", "がんじつ"},                                           // new_year
    {"成人の日", "せいじんのひ"},                                   // coming_of_age
    {"建国記念の日", "けんこくきねんのひ"},                         // foundation
    {"天皇誕生日", "てんのうたんじょうび"},                         // emperor_birthday
    {"春分の日", "しゅんぶんのひ"},                                 // vernal_equinox
    {"昭和の日", "しょうわのひ"},                                   // showa
    {"憲法記念日", "けんぽうきねんび"},                             // constitution
    {"みどりの日", "みどりのひ"},                                   // greenery
    {"こどもの日", "こどものひ"},                                   // children
    {"海の日", "うみのひ"},                                         // marine
    {"山の日", "やまのひ"},                                         // mountain
    {"敬老の日", "けいろうのひ"},                                   // respect_for_aged
    {"秋分の日", "しゅうぶんのひ"},                                 // autumnal_equinox
    {"体育の日", "たいいくのひ"},                                   // health_sports
    {"スポーツの日", "スポーツのひ"},                               // sports
    {"文化の日", "ぶんかのひ"},                                     // culture
    {"勤労感謝の日", "きんろうかんしゃのひ"},                       // labour_thanksgiving
    {"天皇の即位の日", "てんのうのそくいのひ"},                     // enthronement
    {"即位礼正殿の儀の行われる日", "そくいれいせいでんのぎのおこなわれるひ"}, // enthronement_ceremony
    {"振替休日", "ふりかえきゅうじつ"},                             // substitute
    {"国民の休日", "こくみんのきゅうじつ"},                         // citizens
};

const char* holiday_text(HolidayName name, bool kanji) {
    const HolidayNameText& text = holiday_names[static_cast<int>(name)];
    return kanji ? text.kanji : text.kana;
}

} // namespace holidays
