/*
 * Prints a PDF through CUPS within a time limit. open() connects to the spooler, finds the printer
 * and copies its description; default_media() and print_pdf() use those three handles, so they
 * need an open() that returned an empty string. Failures come back as text, an empty string
 * meaning success. The deadline and the cancel flag bound the connecting and, through
 * keep_waiting(), later waits on the connection.
 */
#include "spool/cups_queue.h"

#include <cups/cups.h>

#include <algorithm>

namespace spool {
namespace {

constexpr double kA4Width = 595.28, kA4Height = 841.89;
// CUPS gives sizes in hundredths of a millimetre, 2540 to the inch: 21000 * 72 / 2540 = 595.28,
// the A4 width above.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// How often a wait for the spooler looks at the deadline and the cancel flag.
constexpr double kLookSeconds = 0.2;

std::string last_error() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

}  // namespace

CupsQueue::CupsQueue(std::string name, std::chrono::steady_clock::time_point deadline,
                     int& cancel)
    : name_(std::move(name)), deadline_(deadline), cancel_(cancel) {}

// open() can stop at any of its steps, so each handle is released only if it was obtained.
CupsQueue::~CupsQueue() {
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  if (dest_ != nullptr) cupsFreeDests(1, dest_);
  if (http_ != nullptr) httpClose(http_);
}

std::string CupsQueue::shown() const {
  return name_.empty() ? "the default printer" : "printer " + name_;
}

// httpSetTimeout has this called when a wait has lasted kLookSeconds: 1 waits on, 0 gives up.
int CupsQueue::keep_waiting(http_t*, void* queue) {
  const auto* self = static_cast<const CupsQueue*>(queue);
  return self->cancel_ == 0 && std::chrono::steady_clock::now() < self->deadline_ ? 1 : 0;
}

std::string CupsQueue::open() {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  // A deadline already past leaves a negative count, which is raised to 1 ms.
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(std::max<int64_t>(left.count(), 1)), &cancel_);
  if (http_ == nullptr) return std::string("no print spooler at ") + cupsServer();
  httpSetTimeout(http_, kLookSeconds, keep_waiting, this);
  dest_ = cupsGetNamedDest(http_, name_.empty() ? nullptr : name_.c_str(), nullptr);
  if (dest_ == nullptr) {
    // With either status the spooler did answer, so the printer is missing; any other status is a
    // failure to reach it.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() == IPP_STATUS_OK)
      return name_.empty() ? "the spooler has no default printer" : "no printer " + name_;
    return "cannot reach " + shown() + ": " + last_error();
  }
  info_ = cupsCopyDestInfo(http_, dest_);
  if (info_ == nullptr) return "cannot ask " + shown() + " about itself: " + last_error();
  return {};
}

void CupsQueue::default_media(double& width, double& height) {
  cups_size_t size{};
  if (cupsGetDestMediaDefault(http_, dest_, info_, 0, &size) && size.width > 0 &&
      size.length > 0) {
    width = size.width * kPointsPerHundredthMm;
    height = size.length * kPointsPerHundredthMm;
    return;
  }
  width = kA4Width;
  height = kA4Height;
}

std::string CupsQueue::print_pdf(const std::string& title, std::span<const uint8_t> pdf) {
  int job = 0;
  if (cupsCreateDestJob(http_, dest_, info_, &job, title.c_str(), 0, nullptr) != IPP_STATUS_OK)
    return shown() + " refused the job: " + last_error();
  if (cupsStartDestDocument(http_, dest_, info_, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                            1) != HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(http_, reinterpret_cast<const char*>(pdf.data()), pdf.size()) !=
          HTTP_STATUS_CONTINUE) {
    cupsFinishDestDocument(http_, dest_, info_);
    // The job has existed since cupsCreateDestJob, so it is cancelled rather than left in the
    // queue without its page.
    cupsCancelDestJob(http_, dest_, job);
    return shown() + " did not take the page: " + last_error();
  }
  if (cupsFinishDestDocument(http_, dest_, info_) != IPP_STATUS_OK) {
    cupsCancelDestJob(http_, dest_, job);
    return shown() + " did not accept the page: " + last_error();
  }
  return {};
}

}  // namespace spool
