// The names of Japan's national holidays, in kanji for the kanji edition's font and in kana for
// the standard font, which draws kana but almost no kanji. One table, so the two never drift.
#pragma once

#include "tools/companion/holidays/country.h"

namespace holidays {

enum class HolidayName {
    new_year,             // 元日
    coming_of_age,        // 成人の日
    foundation,           // 建国記念の日
    emperor_birthday,     // 天皇誕生日
    vernal_equinox,       // 春分の日
    showa,                // 昭和の日
    constitution,         // 憲法記念日
    greenery,             // みどりの日
    children,             // こどもの日
    marine,               // 海の日
    mountain,             // 山の日
    respect_for_aged,     // 敬老の日
    autumnal_equinox,     // 秋分の日
    health_sports,        // 体育の日 (to 2019)
    sports,               // スポーツの日 (from 2020)
    culture,              // 文化の日
    labour_thanksgiving,  // 勤労感謝の日
    enthronement,         // 天皇の即位の日 (2019)
    enthronement_ceremony, // 即位礼正殿の儀の行われる日 (2019)
    substitute,           // 振替休日
    citizens,             // 国民の休日
    count
};

// The law's names and their readings, as the standard font draws them.
extern const HolidayNameText holiday_names[static_cast<int>(HolidayName::count)];

// The name as the edition's font draws it: kanji for the kanji edition, kana otherwise.
const char* holiday_text(HolidayName name, bool kanji);

} // namespace holidays
