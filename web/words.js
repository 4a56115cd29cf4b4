// The page's words in the language chosen: English, or Japanese from the catalogue the command
// line uses, built into the program. The browser's languages choose it the first
// time; a choice made on the page is remembered. tr("… {1} …", value) looks up the whole
// sentence and fills its numbered places, so a translation may put them in any order.

export const LANGUAGES = [
    { id: "en", name: "English" },
    { id: "ja", name: "日本語" },
];
const REMEMBERED = "dayplate.language";

let language = "en";
let lookup = null; // (english) => text, from the running program; null: English as written
let lookupContext = null;

// The language remembered, else the first of the browser's the page has, else English.
export function initialLanguage() {
    let kept = null;
    try {
        kept = localStorage.getItem(REMEMBERED);
    } catch {
        kept = null; // storage refused (a file:// page in some browsers): not remembered
    }
    if (LANGUAGES.some((l) => l.id === kept)) return kept;
    const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"];
    for (const tag of wanted) {
        const id = String(tag).toLowerCase().split("-")[0];
        if (LANGUAGES.some((l) => l.id === id)) return id;
    }
    return "en";
}

export function remember(id) {
    try {
        localStorage.setItem(REMEMBERED, id);
    } catch {
        // not remembered, as above
    }
}

export const currentLanguage = () => language;

// The language, its words from the catalogue of the running program (engine() gives it: the
// edition chosen may change), which then makes its own words in that language too.
export function useLanguage(id, engine) {
    language = id;
    document.documentElement.lang = id;
    engine().setLanguage(id);
    lookup = id === "en" ? null : (english) => engine().translate(english);
    lookupContext = id === "en" ? null : (context, english) => engine().translate(english, context);
}

function fill(text, values) {
    return values.length ? text.replace(/\{([1-9])\}/g, (m, n) => (n <= values.length ? String(values[n - 1]) : m)) : text;
}

export function tr(english, ...values) {
    return fill(lookup ? lookup(english) : english, values);
}

// A short text whose meaning its context fixes ("note" the severity, not a note one writes).
export function trc(context, english, ...values) {
    return fill(lookupContext ? lookupContext(context, english) : english, values);
}

// A date as a person reads it in the language: "Tuesday 24 December 2024", 2024年12月24日(火).
const WEEKDAYS_JA = "日月火水木金土";
export function personDate(year, month, day, weekday) {
    if (language === "ja") return `${year}年${month}月${day}日(${WEEKDAYS_JA[weekday]})`;
    return tr("{1} {2} {3} {4}", [tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
        tr("Friday"), tr("Saturday")][weekday], day, monthName(month), year);
}

export function monthName(month) {
    return [tr("January"), tr("February"), tr("March"), tr("April"), tr("May"), tr("June"), tr("July"),
        tr("August"), tr("September"), tr("October"), tr("November"), tr("December")][month - 1];
}
