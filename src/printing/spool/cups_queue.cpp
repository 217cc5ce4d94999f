#include "spool/cups_queue.h"

#include <cups/cups.h>

#include <algorithm>

namespace spool {
namespace {

constexpr double kA4Width = 595.28, kA4Height = 841.89;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// How often a wait for the spooler looks at the deadline and the cancel flag.
constexpr double kLookSeconds = 0.2;

std::string last_error() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

}  // namespace

CupsQueue::CupsQueue(std::string name, std::chrono::steady_clock::time_point deadline, int& cancel)
    : name_(std::move(name)), deadline_(deadline), cancel_(cancel) {}

CupsQueue::~CupsQueue() {
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  if (dest_ != nullptr) cupsFreeDests(1, dest_);
  if (http_ != nullptr) httpClose(http_);
}

std::string CupsQueue::shown() const {
  return name_.empty() ? "the default printer" : "printer " + name_;
}

int CupsQueue::keep_waiting(http_t*, void* queue) {
  const auto* self = static_cast<const CupsQueue*>(queue);
  return self->cancel_ == 0 && std::chrono::steady_clock::now() < self->deadline_ ? 1 : 0;
}

std::string CupsQueue::open() {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(std::max<int64_t>(left.count(), 1)), &cancel_);
  if (http_ == nullptr) return std::string("no print spooler at ") + cupsServer();
  httpSetTimeout(http_, kLookSeconds, keep_waiting, this);
  dest_ = cupsGetNamedDest(http_, name_.empty() ? nullptr : name_.c_str(), nullptr);
  if (dest_ == nullptr) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() == IPP_STATUS_OK)
      return name_.empty() ? "the spooler has no default printer" : "no printer " + name_;
    return "cannot reach " + shown() + ": " + last_error();
  }
  info_ = cupsCopyDestInfo(http_, dest_);
  if (info_ == nullptr) return "cannot ask " + shown() + " about itself: " + last_error();
  return {};
}

void CupsQueue::default_media(double& width, double& height) {
  // The user's own choice for the queue (lpoptions), else the queue's media-default. (libcups's
  // cupsGetDestMediaDefault answers from the locale instead on some queues.)
  const char* chosen = cupsGetOption("media", dest_->num_options, dest_->options);
  if (chosen == nullptr) {
    ipp_attribute_t* media = cupsFindDestDefault(http_, dest_, info_, CUPS_MEDIA);
    chosen = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
  }
  const pwg_media_t* size = chosen != nullptr ? pwgMediaForPWG(chosen) : nullptr;
  if (size == nullptr && chosen != nullptr) size = pwgMediaForLegacy(chosen);
  if (size != nullptr && size->width > 0 && size->length > 0) {
    width = size->width * kPointsPerHundredthMm;
    height = size->length * kPointsPerHundredthMm;
    media_ = size->pwg;
    return;
  }
  width = kA4Width;
  height = kA4Height;
}

std::string CupsQueue::print_pdf(const std::string& title, std::span<const uint8_t> pdf) {
  // The queue's own options as lp would send them; the page is laid out for its paper
  // already, so the filters must not scale it again.
  cups_option_t* options = nullptr;
  int count = 0;
  for (int i = 0; i < dest_->num_options; ++i)
    count = cupsAddOption(dest_->options[i].name, dest_->options[i].value, count, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  if (!media_.empty()) count = cupsAddOption("media", media_.c_str(), count, &options);
  int job = 0;
  const ipp_status_t created =
      cupsCreateDestJob(http_, dest_, info_, &job, title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (created != IPP_STATUS_OK) return shown() + " refused the job: " + last_error();
  if (cupsStartDestDocument(http_, dest_, info_, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                            1) != HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(http_, reinterpret_cast<const char*>(pdf.data()), pdf.size()) !=
          HTTP_STATUS_CONTINUE) {
    cupsFinishDestDocument(http_, dest_, info_);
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
