// Plugin calls on worker threads; the responder posts the answer back to the
// main thread.
#include "host/plugin_calls.hpp"

#include <utility>
#include <variant>

#include "host/common/memory.hpp"
#include "host/framework/thread_pool.hpp"
#include "plugins/nivora-secrets/commands.hpp"

namespace plugins {
namespace {

void not_found(framework::Invocation& call) {
  call.respond(false, "Command " + call.cmd + " not found");
}

void answer_db(const framework::Responder& respond, nivora_db::Reply reply) {
  if (auto* result = std::get_if<nivora_db::JsonText>(&reply)) {
    // The plugin wrote its result as text; it goes to the page without a second writing.
    respond(true, framework::JsonText{std::move(result->text)});
  } else if (const auto* error = std::get_if<nivora_db::DbError>(&reply)) {
    respond(false, nivora_db::to_json(*error));
  } else {
    respond(false, std::get<nivora_db::Refusal>(reply).text);
  }
}

// A batch this long arrived as a large request, whose parsed form is freed by now.
constexpr std::size_t kLargeBatchStatements = 256;

bool is_large_batch(const nlohmann::json& args) {
  const auto found = args.find("statements");
  return found != args.end() && found->is_array() && found->size() >= kLargeBatchStatements;
}

}  // namespace

void call_db(const Spawn& spawn, std::shared_ptr<nivora_db::DbState> state,
             const std::string& command, framework::Invocation call) {
  if (!nivora_db::is_db_command(command)) {
    not_found(call);
    return;
  }
  spawn([state = std::move(state), command, args = std::move(call.args),
         respond = std::move(call.respond)]() mutable {
    const bool large = is_large_batch(args);
    // Already on a pool thread: the plugin's envelope runs here, inline.
    const nivora_db::Spawn here = [](std::function<void()> job) { job(); };
    answer_db(respond, nivora_db::call_blocking(here, *state, command, std::move(args)));
    if (large) common::return_freed_memory();
  });
}

void call_secrets(const Spawn& spawn, std::shared_ptr<nivora_secrets::SecretBackend> backend,
                  const std::string& command, framework::Invocation call) {
  if (!nivora_secrets::is_secrets_command(command)) {
    not_found(call);
    return;
  }
  spawn([backend = std::move(backend), command, args = std::move(call.args),
         respond = std::move(call.respond)] {
    // Known command, so there is an answer; dispatch() turns a throw into "internal".
    auto result = nivora_secrets::dispatch(*backend, command, args);
    if (*result) {
      respond(true, std::move(*result).value());
    } else {
      respond(false, nivora_secrets::to_json(result->error()));
    }
  });
}

PluginCall secrets_calls(std::shared_ptr<nivora_secrets::SecretBackend> backend) {
  // One thread: the backend serialises its calls anyway, so more would only wait.
  auto worker = std::make_shared<framework::ThreadPool>(1);
  return [worker, backend = std::move(backend)](const std::string& command,
                                                framework::Invocation call) {
    const Spawn spawn = [&worker](std::function<void()> job) { worker->spawn(std::move(job)); };
    call_secrets(spawn, backend, command, std::move(call));
  };
}

}  // namespace plugins
