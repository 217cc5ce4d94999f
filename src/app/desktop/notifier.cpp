#include "desktop/notifier.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>

namespace desktop {
namespace {

// Notices a child can make by pressing F9 over and over; the rest are dropped.
constexpr size_t kMostWaiting = 4;
// What each call to the bus may take, so a stuck bus holds nothing for long.
constexpr int kCallMs = 1000;

// The session bus the desktop gave this process, or empty: never one started for it (GLib
// would start one through X11 otherwise).
std::string session_bus_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      address != nullptr && *address != '\0')
    return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat status {};
  if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return {};
  return "unix:path=" + socket;
}

}  // namespace

// The connection, made by the first notice on the notifier's thread and kept for the run;
// one that failed or closed is made again by the next notice.
struct Notifier::Bus {
  GDBusConnection* connection = nullptr;

  ~Bus() {
    if (connection != nullptr) g_object_unref(connection);
  }

  bool connect() {
    if (connection != nullptr && !g_dbus_connection_is_closed(connection)) return true;
    if (connection != nullptr) g_object_unref(connection);
    connection = nullptr;
    const std::string address = session_bus_address();
    if (address.empty()) return false;
    GError* error = nullptr;
    connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return connection != nullptr;
  }

  void send(const std::string& summary, const std::string& body) {
    if (!connect()) return;
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("colourbook"));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "colourbook", 0u, "colourbook", summary.c_str(),
                      body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr, &error);
    // No notification service is no fault of the book's: the notice is simply not seen.
    if (reply != nullptr) g_variant_unref(reply);
    if (error != nullptr) g_error_free(error);
  }
};

Notifier::Notifier() : bus_(std::make_shared<Bus>()), jobs_(kMostWaiting) {}

Notifier::~Notifier() = default;

void Notifier::notify(const std::string& summary, const std::string& body) {
  jobs_.push([bus = bus_, summary, body] { bus->send(summary, body); });
}

void Notifier::finish(std::chrono::milliseconds limit) {
  jobs_.wait_idle(limit);
}

}  // namespace desktop
