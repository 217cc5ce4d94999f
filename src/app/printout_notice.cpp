/*
 * Turns a printout's outcome into a Hebrew title and body for the desktop. The title says whether
 * the picture was sent, and the body names the printer or the reason it was lost.
 */
#include "app/printout_notice.h"

namespace host {
namespace {

// An empty queue name stands for the default printer.
std::string printer_words(const std::string& queue) {
  return queue.empty() ? "המדפסת הרגילה" : "המדפסת " + queue;
}

}  // namespace

Notice printout_notice(const spool::Outcome& outcome) {
  using spool::Loss;
  const std::string& queue = outcome.queue;
  switch (outcome.loss) {
    case Loss::none:
      return {"הציור נשלח להדפסה", "אל " + printer_words(queue) + "."};
    case Loss::no_spooler:
      return {"הציור לא הודפס", "שירות ההדפסה של המחשב אינו עונה."};
    case Loss::no_queue:
      return {"הציור לא הודפס",
              queue.empty() ? "במחשב לא נבחרה מדפסת רגילה." : "אין במחשב מדפסת בשם " + queue + "."};
    case Loss::refused:
      return {"הציור לא הודפס", printer_words(queue) + " לא קיבלה את הציור."};
    case Loss::not_in_time:
      return {"הציור לא הודפס", printer_words(queue) + " לא קיבלה את הציור בזמן."};
    case Loss::too_many_waiting:
      return {"הציור לא הודפס", "יותר מדי ציורים מחכים להדפסה. כדאי לחכות קצת."};
    case Loss::not_made:
      return {"הציור לא הודפס", "לא היה אפשר להכין את הדף."};
  }
  // Reached only by a value outside the cases above; it still says the picture was not printed,
  // with no reason given.
  return {"הציור לא הודפס", ""};
}

Notice too_soon_notice(int seconds_left) {
  return {"עוד רגע", "הציור הקודם נשלח רק עכשיו. אפשר להדפיס שוב בעוד " +
                         std::to_string(seconds_left) + " שניות."};
}

}  // namespace host
