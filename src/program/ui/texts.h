#pragma once

#include <array>
#include <string_view>

#include "state/cp862.h"
#include "state/layout.h"

// The program's screen texts, as stored: Hebrew in visual order (reversed), digits, Latin
// letters and key names in normal order. Each must stay byte for byte as it is.
namespace ui::texts {

using state::cp862;

// do you have a mouse (Y/N)?
inline constexpr auto kMouseQuestion = cp862("   ? (Y/N) רבכע ךתושרב םאה");
// choose a picture number
inline constexpr auto kChoiceTitle = cp862("הנומת רפסמ רחב");
// the maker's name and the word for computers
inline constexpr auto kMakerLine = cp862("םיבשחמ לברוז");
// type the picture code:
inline constexpr auto kCodePrompt = cp862(" :הנומתה דוק שקה");
// new picture (Y/N)?
inline constexpr auto kNewPictureQuestion = cp862("   ? (Y/N)השדח הנומת");
// do you want to finish? (Y / N)
inline constexpr auto kFinishQuestion = cp862("(Y / N) ? םייסל ךנוצרב םאה");

// The picture-title lines of the choice screen: line k offers picture k on the right and
// picture k + 15 on the left.
inline constexpr auto kTitleLine1 = cp862("גניקיו טבשמ םחול-G         םילותחה-1");
inline constexpr auto kTitleLine2 = cp862("      ותיבו ידגה-H      ללחה תצלפמ-2");
inline constexpr auto kTitleLine3 = cp862("    ןוקרדה תצלפמ-I        המיאה ןג-3");
inline constexpr auto kTitleLine4 = cp862(" ידג בכוכמ תיללח-J   אמג בכוכמ שיא-4");
inline constexpr auto kTitleLine5 = cp862("   שחנהו ה`גנינה-K  תלוגלוגה םלועב-5");
inline constexpr auto kTitleLine6 = cp862("  ירוטסיהרפ םלוע-L  האנריפה תוצלפמ-6");
inline constexpr auto kTitleLine7 = cp862("המר בכוכמ תצלפמה-M   חריה לע התיחנ-7");
inline constexpr auto kTitleLine8 = cp862("     רצואהו ןקזה-N         בוט לזמ-8");
inline constexpr auto kTitleLine9 = cp862(" המר בכוכמ תיללח-O      קיתעה תיבב-9");
inline constexpr auto kTitleLine10 = cp862("   המר בכוכמ ריע-P        השגה ילכ-A");
inline constexpr auto kTitleLine11 = cp862("         םיטובור-Q הדמורדנאמ רוציה-B");
inline constexpr auto kTitleLine12 = cp862("            ןקזה-R  לוגנרתהו לעושה-C");
inline constexpr auto kTitleLine13 = cp862("       שאה ןוקרד-S       היראה שיא-D");
inline constexpr auto kTitleLine14 = cp862(" רימ םלועמ תיללח-T     ריממ תצלפמה-E");
inline constexpr auto kTitleLine15 = cp862("       רימ םלועב-U      ידגהו באזה-F");
inline constexpr std::array<std::string_view, 15> kTitleLines = {
    kTitleLine1,  kTitleLine2,  kTitleLine3,  kTitleLine4,  kTitleLine5,
    kTitleLine6,  kTitleLine7,  kTitleLine8,  kTitleLine9,  kTitleLine10,
    kTitleLine11, kTitleLine12, kTitleLine13, kTitleLine14, kTitleLine15,
};

// The codes of the 30 pictures, in picture-number order.
inline constexpr std::string_view kPictureCodes = state::kPictureCodes;

inline constexpr std::string_view kArrow = "->";

// Key hints below the pattern menu: help, exit, and (keyboard only) picture / colour.
inline constexpr auto kHintHelpVga = cp862("F1 - רבסה");
inline constexpr auto kHintHelpCga = cp862("F1  - רבסה");
inline constexpr auto kHintExitVga = cp862("Esc - האיצי");
inline constexpr auto kHintExitCga = cp862("Esc - האיצי");
inline constexpr auto kHintFocusVga = cp862("F2:עבצ-הנומת");
inline constexpr auto kHintFocusCga = cp862("F2- עבצ-`מת");

// The help window, mouse variant: 13 lines from y 10.
inline constexpr auto kMouseHelp1 = cp862(" ,יולימ  יגוסו םיעבצ ןימימ");
inline constexpr auto kMouseHelp2 = cp862("     .העיבצל הנומתה לאמשמו");
inline constexpr auto kMouseHelp3 = cp862(" עבצה לע רבכעה תרזעב שקמתה");
inline constexpr auto kMouseHelp4 = cp862(",הריחב לכ רחאל.יולימה גוסו");
inline constexpr auto kMouseHelp5 = cp862(" דקמתה.ילאמשה ןצחלה לע שקה");
inline constexpr auto kMouseHelp6 = cp862(" עובצל הצרתש הדוקנב הנומתב");
inline constexpr auto kMouseHelp7 = cp862("     .ילאמשה ןצחלה לע שקהו");
inline constexpr auto kMouseHelp8 = cp862(" השקה י\"ע עבצב רויצ-ןורפיע");
inline constexpr auto kMouseHelp9 = cp862(".רבכעה לש ינימיה ןצחלה לע ");
inline constexpr auto kMouseHelp10 = cp862("  F9 - תספדמב הנומתה תספדה");
inline constexpr auto kMouseHelp11 = cp862("  F6 -הלקת רחא הנומת רוזחש");
inline constexpr auto kMouseHelp12 = cp862("  F10- העובצה הנומתה תרימש");
inline constexpr auto kMouseHelp13 = cp862("  Esc- ............. האיצי");
inline constexpr std::array<std::string_view, 13> kMouseHelp = {
    kMouseHelp1, kMouseHelp2, kMouseHelp3,  kMouseHelp4,  kMouseHelp5,  kMouseHelp6,  kMouseHelp7,
    kMouseHelp8, kMouseHelp9, kMouseHelp10, kMouseHelp11, kMouseHelp12, kMouseHelp13,
};

// The help window, keyboard variant: 14 lines from y 10.
inline constexpr auto kKeyboardHelp1 = cp862("  ,יולימ  יגוסו  םיעבצ  ןימימ");
inline constexpr auto kKeyboardHelp2 = cp862("       .העיבצל הנומתה לאמשמו ");
inline constexpr auto kKeyboardHelp3 = cp862("תרזעב םיעבצהו הנומתה ויב רבעמ");
inline constexpr auto kKeyboardHelp4 = cp862("יגוסו םיעבצה ןיב רבעמ .F2 שקמ");
inline constexpr auto kKeyboardHelp5 = cp862("         .םיציחה תרזעב יולימה");
inline constexpr auto kKeyboardHelp6 = cp862("תרזעב  הנומתה  ינפ  לע  העונת");
inline constexpr auto kKeyboardHelp7 = cp862("לע השקה ידי לע העיבצ  .םיציחה");
inline constexpr auto kKeyboardHelp8 = cp862("                 .ENTER-ה שקמ");
inline constexpr auto kKeyboardHelp9 = cp862("  F9 - תספדמב הנומתה תספדה");
inline constexpr auto kKeyboardHelp10 = cp862("  F3 -   ןמסה תוריהמ יוניש");
inline constexpr auto kKeyboardHelp11 = cp862("  F4 -    עבצב רויצ-ןורפיע");
inline constexpr auto kKeyboardHelp12 = cp862("  F6 -הלקת רחא הנומת רוזחש");
inline constexpr auto kKeyboardHelp13 = cp862("  F10- העובצה הנומתה תרימש");
inline constexpr auto kKeyboardHelp14 = cp862("  Esc- ............. האיצי");
inline constexpr std::array<std::string_view, 14> kKeyboardHelp = {
    kKeyboardHelp1,  kKeyboardHelp2,  kKeyboardHelp3,  kKeyboardHelp4,  kKeyboardHelp5,
    kKeyboardHelp6,  kKeyboardHelp7,  kKeyboardHelp8,  kKeyboardHelp9,  kKeyboardHelp10,
    kKeyboardHelp11, kKeyboardHelp12, kKeyboardHelp13, kKeyboardHelp14,
};

}  // namespace ui::texts
