// The sync engine through the device: every call first brings the engine up to the server's clock.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

QString localApi(const char *call)
{
    return QStringLiteral("rest/localapi/") + QString::fromLatin1(call);
}

QString folderIdOf(const DeviceCall &call)
{
    // Joins the segments that the "*" of the route matched, so an id containing a slash comes back
    // whole.
    return call.request.wildcardTail.join(u'/');
}

} // namespace

// Binds the engine's calls to the device's routes. The handlers keep references to the device's
// engine, content and server, so these must live as long as the routes can be called.
void registerSyncCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    SyncEngine &engine = device.syncEngine();
    HttpServer &server = device.server();
    const QString group = QStringLiteral("verysync");
    // A call on the engine, run once the engine has caught up with the clock.
    const auto on = [&](const char *method, const char *call, std::function<HttpResponse(const DeviceCall &)> handler) {
        // The handler is captured by value, since both the parameter and this helper are gone by
        // the time a request arrives.
        device.on(method, group, localApi(call), [&engine, &content, &server, handler](const DeviceCall &each) {
            // Even a plain GET can therefore move files: a poll three seconds after the last one
            // first runs three steps. A change made by the handler takes effect from the next step
            // on.
            engine.advanceTo(server.clock().now(), content);
            return handler(each);
        });
    };
    on("GET", "config/folders", [&engine](const DeviceCall &) { return HttpResponse::success(engine.folders()); });
    on("PUT", "config/folders", [&engine](const DeviceCall &call) {
        const QString owner = call.user ? call.user->name : QString();
        // An error means that none of the folders in the request was added.
        if (const std::optional<QString> error = engine.addFolders(call.request.jsonBody(), queryText(call, "fromto"), owner))
            return HttpResponse::failure(*error);
        return HttpResponse::success();
    });
    on("PATCH", "config/folders/*", [&engine](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        // A missing "paused" reads as null here, so it is refused just like one of the wrong type.
        if (!body.is_object() || !body.value("paused", Json()).is_boolean())
            return HttpResponse::failure(codes::invalidParameter);
        return engine.setPaused(folderIdOf(call), body["paused"].get<bool>()) ? HttpResponse::success()
                                                                             : HttpResponse::failure(codes::notFound);
    });
    on("DELETE", "config/folders/*", [&engine](const DeviceCall &call) {
        // Only the engine's entry goes; the files already copied stay where they are.
        return engine.removeFolder(folderIdOf(call)) ? HttpResponse::success() : HttpResponse::failure(codes::notFound);
    });
    on("GET", "folders/summary", [&engine, &content](const DeviceCall &) { return HttpResponse::success(engine.summary(content)); });
    on("GET", "stats/folder", [&engine](const DeviceCall &) { return HttpResponse::success(engine.folderStats()); });
    on("GET", "events", [&engine](const DeviceCall &) { return HttpResponse::success(engine.events()); });
    on("GET", "system/connections", [&engine](const DeviceCall &) { return HttpResponse::success(engine.connections()); });
    on("GET", "folder/completion", [&engine, &content](const DeviceCall &call) {
        // An unknown folder id is no failure here: the reply succeeds with an empty object.
        return HttpResponse::success(engine.completion(queryText(call, "folder"), content));
    });
    on("GET", "secret/check", [&engine](const DeviceCall &call) {
        return HttpResponse::success(engine.checkSecret(queryText(call, "key")));
    });
    // Each call uses up a serial number, so asking twice gives two different secrets.
    on("GET", "secret", [&engine](const DeviceCall &) { return HttpResponse::success(engine.newSecret()); });
}

} // namespace fixture
