/*
 * Sends PDF documents to a CUPS queue over a connection that is kept between jobs. open() sets the
 * deadline, connects, settles which queue is meant and reads its default paper; default_media()
 * then gives the size to lay the page out for, and print_pdf() sends the finished page with
 * matching options. While libcups waits, it calls keep_waiting(), which checks the deadline and
 * the cancel flag. A failure in either step goes through failed(), which frees the handles so that
 * the next open() starts afresh.
 */
#include "spool/cups_queue.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace spool {
namespace {

constexpr double kA4Width = 595.28, kA4Height = 841.89;
// An inch is 72 points or 2540 hundredths of a millimetre, so an A4 width of 21000 becomes 21000 *
// 72 / 2540 = 595.28 points.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// How often a wait for the spooler looks at the deadline and the cancel flag.
constexpr double kLookSeconds = 0.2;

// Falls back to the general text for the status code when libcups has no message of its own.
std::string last_error() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// The "Default NAME[/INSTANCE]" line of an lpoptions file, as lp reads it.
std::string lpoptions_default(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "re");
  if (in == nullptr) return {};
  std::string name;
  char line[1024];
  // One byte more than the 511 characters sscanf may store, for the closing zero.
  char found[512];
  while (name.empty() && std::fgets(line, sizeof line, in) != nullptr) {
    if (std::sscanf(line, "Default %511s", found) == 1) name = found;
  }
  std::fclose(in);
  return name;
}

// The user's own default as lp takes it, else the machine's lpoptions: empty when neither
// names one. (libcups's own search asks the spooler with waits of its own, past any deadline.)
std::string chosen_default() {
  // The order is the precedence: LPDEST, then PRINTER, then the file in the home directory, then
  // the machine's. A variable that is set but empty counts as unset.
  if (const char* dest = std::getenv("LPDEST"); dest != nullptr && *dest != '\0') return dest;
  if (const char* printer = std::getenv("PRINTER");
      printer != nullptr && *printer != '\0' && std::string(printer) != "lp")
    return printer;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    if (std::string name = lpoptions_default(std::string(home) + "/.cups/lpoptions"); !name.empty())
      return name;
  }
  const char* root = std::getenv("CUPS_SERVERROOT");
  return lpoptions_default(std::string(root != nullptr && *root != '\0' ? root : "/etc/cups") +
                           "/lpoptions");
}

}  // namespace

CupsQueue::CupsQueue(std::string name, int& cancel) : name_(std::move(name)), cancel_(cancel) {}

CupsQueue::~CupsQueue() {
  let_go();
}

// Clearing the pointers makes a second call harmless, and a null info_ is what tells open() to
// connect again.
void CupsQueue::let_go() {
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  if (dest_ != nullptr) cupsFreeDests(1, dest_);
  if (http_ != nullptr) httpClose(http_);
  info_ = nullptr;
  dest_ = nullptr;
  http_ = nullptr;
}

std::string CupsQueue::shown() const {
  return name_.empty() ? "the default printer" : "printer " + name_;
}

// libcups calls this each time kLookSeconds pass without an answer: 1 waits on, 0 gives the
// connection up.
int CupsQueue::keep_waiting(http_t*, void* queue) {
  const auto* self = static_cast<const CupsQueue*>(queue);
  return self->cancel_ == 0 && std::chrono::steady_clock::now() < self->deadline_ ? 1 : 0;
}

std::string CupsQueue::find_queue() {
  if (!name_.empty()) return name_;
  if (std::string chosen = chosen_default(); !chosen.empty()) return chosen;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  // cupsDoRequest frees the request itself, so only the response is deleted here. Without a
  // response no name is found, and the empty result leaves open() to judge by the last status.
  ipp_t* response = cupsDoRequest(http_, request, "/");
  ipp_attribute_t* name = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
  std::string found = name != nullptr ? ippGetString(name, 0, nullptr) : "";
  ippDelete(response);
  return found;
}

// Callers build the text before this runs, so last_error() is read before the handles go. Past the
// deadline the given loss is replaced, while the text stays as it was.
Problem CupsQueue::failed(Loss loss, std::string text) {
  let_go();
  if (std::chrono::steady_clock::now() >= deadline_) loss = Loss::not_in_time;
  return {loss, std::move(text)};
}

Problem CupsQueue::open(std::chrono::steady_clock::time_point deadline) {
  // Set before the early return, because keep_waiting() reads it during print_pdf() on a kept
  // connection too.
  deadline_ = deadline;
  // info_ is the last handle to be obtained, so having it means the connection and the queue are
  // there as well. The paper read back then is kept with them.
  if (info_ != nullptr) return {};
  let_go();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  // At least 1 ms is asked for, even when the deadline has passed and the time left is zero or
  // negative.
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(std::max<int64_t>(left.count(), 1)), &cancel_);
  if (http_ == nullptr)
    return failed(Loss::no_spooler, std::string("no print spooler at ") + cupsServer());
  ++connections_;
  httpSetTimeout(http_, kLookSeconds, keep_waiting, this);
  found_ = find_queue();
  if (found_.empty()) {
    // An answer without a name, or "not found", means there is no such queue; any other status
    // means the spooler could not be asked.
    const bool none =
        cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() == IPP_STATUS_OK;
    return none ? failed(Loss::no_queue, "the spooler has no default printer")
                : failed(Loss::no_spooler, "cannot reach the spooler: " + last_error());
  }
  // A default may carry an instance: "office/draft" gives the queue "office" and the instance
  // "draft". Without a slash the whole name is the queue and a null instance is passed.
  const size_t slash = found_.find('/');
  const std::string queue = found_.substr(0, slash);
  const std::string instance = slash == std::string::npos ? "" : found_.substr(slash + 1);
  dest_ = cupsGetNamedDest(http_, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (dest_ == nullptr) {
    const bool none =
        cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() == IPP_STATUS_OK;
    return none ? failed(Loss::no_queue, "no printer " + found_)
                : failed(Loss::no_spooler, "cannot reach " + shown() + ": " + last_error());
  }
  info_ = cupsCopyDestInfo(http_, dest_);
  if (info_ == nullptr) {
    return failed(Loss::no_spooler, "cannot ask " + shown() + " about itself: " + last_error());
  }
  // The user's own choice for the queue (lpoptions), else the queue's media-default. (libcups's
  // cupsGetDestMediaDefault answers from the locale instead on some queues.)
  const char* chosen = cupsGetOption("media", dest_->num_options, dest_->options);
  if (chosen == nullptr) {
    ipp_attribute_t* media = cupsFindDestDefault(http_, dest_, info_, CUPS_MEDIA);
    chosen = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
  }
  // The name may be in the PWG form, such as iso_a4_210x297mm, or an older one, so both lookups
  // are tried. If neither knows it, the A4 size below stands and media_ stays empty.
  const pwg_media_t* size = chosen != nullptr ? pwgMediaForPWG(chosen) : nullptr;
  if (size == nullptr && chosen != nullptr) size = pwgMediaForLegacy(chosen);
  media_.clear();
  width_ = kA4Width;
  height_ = kA4Height;
  if (size != nullptr && size->width > 0 && size->length > 0) {
    width_ = size->width * kPointsPerHundredthMm;
    height_ = size->length * kPointsPerHundredthMm;
    media_ = size->pwg;
  }
  return {};
}

// Holds the paper found by a successful open(); before the first one both values are 0.
void CupsQueue::default_media(double& width, double& height) const {
  width = width_;
  height = height_;
}

// Needs an open() that returned no problem, since dest_ and info_ are used unchecked.
Problem CupsQueue::print_pdf(const std::string& title, std::span<const uint8_t> pdf) {
  // The queue's own options as lp would send them; the page is laid out for its paper
  // already, so the filters must not scale it again.
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption replaces an option of the same name, so the scaling and media added after this
  // loop win over the queue's own.
  for (int i = 0; i < dest_->num_options; ++i)
    count = cupsAddOption(dest_->options[i].name, dest_->options[i].value, count, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  if (!media_.empty()) count = cupsAddOption("media", media_.c_str(), count, &options);
  int job = 0;
  const ipp_status_t created =
      cupsCreateDestJob(http_, dest_, info_, &job, title.c_str(), count, options);
  cupsFreeOptions(count, options);
  std::string error;
  if (created != IPP_STATUS_OK) {
    error = shown() + " refused the job: " + last_error();
  } else if (cupsStartDestDocument(http_, dest_, info_, job, title.c_str(), CUPS_FORMAT_PDF, 0,
                                   nullptr, 1) != HTTP_STATUS_CONTINUE ||
             cupsWriteRequestData(http_, reinterpret_cast<const char*>(pdf.data()), pdf.size()) !=
                 HTTP_STATUS_CONTINUE) {
    // The job exists by now, so it is cancelled rather than left in the queue without its page.
    cupsFinishDestDocument(http_, dest_, info_);
    cupsCancelDestJob(http_, dest_, job);
    error = shown() + " did not take the page: " + last_error();
  } else if (cupsFinishDestDocument(http_, dest_, info_) != IPP_STATUS_OK) {
    cupsCancelDestJob(http_, dest_, job);
    error = shown() + " did not accept the page: " + last_error();
  }
  if (error.empty()) return {};
  return failed(Loss::refused, error);
}

}  // namespace spool
