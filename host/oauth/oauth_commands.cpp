/*
 * Connects "oauth_flow" to the app: it decodes the request, hands start_flow a host made of three
 * callbacks, and turns the flow's result into the reply. A request that does not decode is
 * answered with the plain error text and no flow starts.
 */
#include "host/oauth/oauth_commands.hpp"

#include "host/framework/opener.hpp"

namespace oauth {

void answer_flow(framework::App& app, const nlohmann::json& req, framework::Responder respond) {
  auto request = decode_request(req);
  if (!request) {
    respond(false, request.error());
    return;
  }
  // The first two callbacks hold `app` by reference, so it must outlive every call to them.
  const FlowHost host{[&app](const std::string& event, const nlohmann::json& payload) {
                        app.emit_all(event, payload);
                      },
                      [&app](const std::string& url) -> common::Result<void, std::string> {
                        // Looked up on each call, so an absent opener fails that open only.
                        const auto opener = app.state<framework::Opener>();
                        if (!opener) return common::err(std::string("no opener"));
                        return opener->open_url(url);
                      },
                      [](std::chrono::milliseconds timeout) -> std::unique_ptr<TokenClient> {
                        return std::make_unique<HttpTokenClient>(timeout);
                      }};
  // Answers keep their key order, so they go out as written text.
  start_flow(host, request.value(), loop_settings(request.value()),
             [respond = std::move(respond)](const FlowResult& result) {
               if (result) {
                 respond(true, framework::JsonText{to_json(result.value()).dump()});
               } else {
                 respond(false, framework::JsonText{to_json(result.error()).dump()});
               }
             });
}

}  // namespace oauth
