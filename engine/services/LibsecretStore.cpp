/*
 * Stores account passwords in the desktop's secret service through libsecret. The constructor
 * probes the session bus once and sets available_, or leaves the cause in reason_; get, set and
 * remove return early when that probe failed. Those calls are synchronous and block their thread
 * until the service answers. Service errors are logged and come back as nullopt or false.
 */
#include "engine/services/LibsecretStore.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Applies to each bus call separately; the constructor makes at most two, so they add up to 2
// seconds at worst.
constexpr int kProbeTimeoutMs = 1000;
constexpr const char* kSecretsBusName = "org.freedesktop.secrets";

// Items are found by schema name and account together, so an entry saved under another schema name
// does not match. The null entry ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {
        LibsecretStore::kSchemaName,
        SECRET_SCHEMA_NONE,
        {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

// Copies the text before freeing the error, and resets the caller's pointer to null so that it can
// be passed to another GLib call.
std::string takeError(GError*& error) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

// The session bus address, without letting GLib autolaunch a bus when none is known.
std::string sessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be checked counts as no bus. With
    // XDG_RUNTIME_DIR=/run/user/1000 the result is unix:path=/run/user/1000/bus.
    if (runtime && *runtime &&
        std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) {
        return std::string("unix:path=") + runtime + "/bus";
    }
    return {};
}

// False can mean a negative answer or a failed call; the caller tells them apart by looking at
// error.
bool busCallBool(GDBusConnection* bus, const char* method, GError** error) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        g_variant_new("(s)", kSecretsBusName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
        kProbeTimeoutMs, nullptr, error);
    if (!reply) return false;
    gboolean value = FALSE;
    g_variant_get(reply, "(b)", &value);
    g_variant_unref(reply);
    return value;
}

// Finds a service that is not running yet but that the bus can start on demand.
bool activatable(GDBusConnection* bus, GError** error) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
        kProbeTimeoutMs, nullptr, error);
    if (!reply) return false;
    bool found = false;
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    g_variant_get(reply, "(as)", &iter);
    // "&s" borrows the string from reply, so name must not be used after reply is released.
    while (g_variant_iter_next(iter, "&s", &name)) {
        if (g_strcmp0(name, kSecretsBusName) == 0) found = true;
    }
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return found;
}

}  // namespace

LibsecretStore::LibsecretStore() {
    std::string address = sessionBusAddress();
    if (address.empty()) {
        reason_ = "no D-Bus session";
        return;
    }
    // A private connection for the probe: the shared session connection would end the
    // process if that bus went away later.
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        reason_ = "session bus: " + takeError(error);
        return;
    }
    bool owned = busCallBool(bus, "NameHasOwner", &error);
    // Asked only when the first call worked and said no. GLib also requires error to be null on
    // entry, so a failed first call must not be followed by another.
    if (!owned && !error) owned = activatable(bus, &error);
    if (error)
        reason_ = "session bus: " + takeError(error);
    else if (!owned)
        reason_ = "no secret service on the session bus";
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    // Either a running or a startable service is enough, provided that neither call failed.
    available_ = owned && reason_.empty();
}

std::optional<std::string> LibsecretStore::get(const std::string& account) {
    if (!available_) return std::nullopt;
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error) {
        log("secret store: lookup failed: %s", takeError(error).c_str());
        return std::nullopt;
    }
    // Null without an error means that nothing is stored for this account, so it is not logged.
    if (!secret) return std::nullopt;
    std::string value(secret);
    // Wipes libsecret's buffer before freeing it; the copy in value belongs to the caller.
    secret_password_free(secret);
    return value;
}

bool LibsecretStore::set(const std::string& account, const std::string& secret) {
    if (!available_) return false;
    GError* error = nullptr;
    // An item already stored for the same account is replaced. The closing nullptr ends the
    // variable list of attribute pairs.
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                             "Mora account password", secret.c_str(), nullptr,
                                             &error, "account", account.c_str(), nullptr);
    if (error) {
        log("secret store: store failed: %s", takeError(error).c_str());
        return false;
    }
    return ok;
}

bool LibsecretStore::remove(const std::string& account) {
    if (!available_) return false;
    GError* error = nullptr;
    // The return value is ignored because it is also false when nothing matched; removing an
    // absent account counts as success.
    secret_password_clear_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error) {
        log("secret store: clear failed: %s", takeError(error).c_str());
        return false;
    }
    return true;
}

}  // namespace engine
