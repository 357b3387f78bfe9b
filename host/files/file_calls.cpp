// Decoding, scope checks and answers of the file commands.
#include "host/files/file_calls.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <optional>
#include <vector>
#include <utility>

#include "host/common/regular_file.hpp"
#include "host/framework/atomic_file.hpp"

namespace files {
namespace {

nlohmann::json failure(const char* code, std::string message) {
  return {{"code", code}, {"message", std::move(message)}};
}

// The length of the UTF-8 sequence led by `byte`, 0 when it cannot lead one.
int sequence_length(unsigned char byte) {
  if (byte < 0x80) return 1;
  if (byte >= 0xc2 && byte <= 0xdf) return 2;
  if (byte >= 0xe0 && byte <= 0xef) return 3;
  if (byte >= 0xf0 && byte <= 0xf4) return 4;
  return 0;
}

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int n = sequence_length(lead);
    if (n == 0 || i + n > text.size()) return false;
    for (int k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    const auto second = n > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f)) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string suggested_name(const nlohmann::json& args) {
  const auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return {};
  const auto path = options->find("defaultPath");
  if (path == options->end() || !path->is_string()) return {};
  // Only the name: the page does not choose the folder.
  const auto text = path->get<std::string>();
  const auto slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::optional<std::string> bytes_of(const nlohmann::json& data) {
  if (!data.is_array()) return std::nullopt;
  std::string out;
  out.reserve(data.size());
  for (const auto& value : data) {
    if (!value.is_number_integer()) return std::nullopt;
    const auto byte = value.get<std::int64_t>();
    if (byte < 0 || byte > 255) return std::nullopt;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

framework::OpenRequest open_request(const nlohmann::json& args) {
  framework::OpenRequest request;
  const auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return request;
  const auto multiple = options->find("multiple");
  request.multiple = multiple != options->end() && multiple->is_boolean() && multiple->get<bool>();
  const auto filters = options->find("filters");
  if (filters == options->end() || !filters->is_array() || filters->empty()) return request;
  const auto& first = (*filters)[0];
  if (!first.is_object() || !first.contains("name") || !first["name"].is_string() ||
      !first.contains("extensions") || !first["extensions"].is_array() ||
      first["extensions"].empty() || !first["extensions"][0].is_string()) {
    return request;
  }
  const auto ext = first["extensions"][0].get<std::string>();
  // A pattern, not a path: letters and digits only.
  const bool plain = !ext.empty() && ext.size() <= 16 &&
                     std::all_of(ext.begin(), ext.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  if (!plain) return request;
  request.filter_name = first["name"].get<std::string>();
  request.extension = ext;
  return request;
}

}  // namespace

void answer_open(framework::OpenDialog& dialog, FileScope& scope, const std::string& label,
                 const nlohmann::json& args, Answer done) {
  const auto request = open_request(args);
  dialog.ask(label, request,
             [&scope, label, multiple = request.multiple, done = std::move(done)](framework::OpenAnswer answer) {
               if (!answer) {
                 done(false, failure("internal", "open dialog: " + answer.error()));
                 return;
               }
               const auto& chosen = answer.value();
               if (!chosen || chosen->empty()) {
                 done(true, nullptr);
                 return;
               }
               for (const auto& path : *chosen) {
                 if (!valid_dialog_path(path)) {
                   done(false, failure("internal", "invalid dialog path"));
                   return;
                 }
               }
               for (const auto& path : *chosen) scope.allow_read(label, path);
               done(true, multiple ? nlohmann::json(*chosen) : nlohmann::json(chosen->front()));
             });
}

bool valid_dialog_path(const std::string& path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos &&
         valid_utf8(path);
}

void answer_save(framework::SaveDialog& dialog, FileScope& scope, const std::string& label,
                 const nlohmann::json& args, Answer done) {
  dialog.ask(label, suggested_name(args),
             [&scope, label, done = std::move(done)](framework::SaveAnswer answer) {
               if (!answer) {
                 done(false, failure("internal", "save dialog: " + answer.error()));
                 return;
               }
               const auto& chosen = answer.value();
               if (!chosen) {
                 done(true, nullptr);
                 return;
               }
               if (!valid_dialog_path(*chosen)) {
                 done(false, failure("internal", "invalid dialog path"));
                 return;
               }
               scope.grant(label, *chosen);
               done(true, *chosen);
             });
}

void answer_write(FileScope& scope, const std::string& label, const nlohmann::json& args,
                  const Spawn& spawn, Answer done) {
  const auto path = args.find("path");
  const auto data = args.find("data");
  std::optional<std::string> bytes;
  if (data != args.end()) bytes = bytes_of(*data);
  if (path == args.end() || !path->is_string() || !bytes) {
    done(false, failure("invalidArgument", "write_file: expected a path and a list of bytes"));
    return;
  }
  const auto target = path->get<std::string>();
  if (!scope.take(label, target)) {
    done(false, failure("outside_scope",
                        "write_file: the path was not chosen in this window's save dialog"));
    return;
  }
  spawn([&scope, label, target, bytes = std::move(*bytes), done = std::move(done)] {
    auto written = framework::write_file_atomic(target, bytes, 0644);
    if (!written) {
      done(false, failure("io", written.error()));
      return;
    }
    scope.saved(label, target);
    done(true, nullptr);
  });
}

namespace {

// The path argument when the window may read it; else answers the refusal.
std::optional<std::string> readable_path(const FileScope& scope, const std::string& label,
                                         const nlohmann::json& args, const char* command,
                                         const Answer& done) {
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) {
    done(false, failure("invalidArgument", std::string(command) + ": expected a path"));
    return std::nullopt;
  }
  if (!scope.may_read(label, path->get<std::string>())) {
    done(false, failure("outside_scope",
                        std::string(command) + ": the file was not chosen in this window"));
    return std::nullopt;
  }
  return path->get<std::string>();
}

}  // namespace

void answer_stat(const FileScope& scope, const std::string& label, const nlohmann::json& args,
                 const Spawn& spawn, Answer done) {
  auto path = readable_path(scope, label, args, "stat", done);
  if (!path) return;
  spawn([path = std::move(*path), done = std::move(done)] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
      done(false, failure("io", "stat: " + ec.message()));
      return;
    }
    done(true, {{"size", size}});
  });
}

void answer_read_text(const FileScope& scope, const std::string& label,
                      const nlohmann::json& args, std::uint64_t max_bytes, const Spawn& spawn,
                      Answer done) {
  auto path = readable_path(scope, label, args, "read_text_file", done);
  if (!path) return;
  spawn([path = std::move(*path), max_bytes, done = std::move(done)] {
    auto read = common::read_regular(path, max_bytes);
    if (!read) {
      // A FIFO or device would hold a pool thread; only a regular file is read.
      const bool large = read.error().kind == common::FileRefusal::Kind::too_large;
      done(false, large ? failure("too_large", "read_text_file: the file is over the size limit")
                         : failure("io", "read_text_file: the file could not be opened"));
      return;
    }
    std::string text = std::move(read).value();
    if (!valid_utf8(text)) {
      done(false, failure("invalid_data", "read_text_file: the file is not UTF-8 text"));
      return;
    }
    done(true, std::move(text));
  });
}

void answer_reveal(framework::Revealer& revealer, const FileScope& scope,
                   const std::string& label, const nlohmann::json& args, Answer done) {
  const auto paths = args.find("paths");
  if (paths == args.end() || !paths->is_array() || paths->size() != 1 ||
      !(*paths)[0].is_string()) {
    done(false, failure("invalidArgument", "reveal_item_in_dir: expected one path"));
    return;
  }
  const auto path = (*paths)[0].get<std::string>();
  if (!scope.may_reveal(label, path)) {
    done(false, failure("outside_scope", "reveal_item_in_dir: the file was not saved by this window"));
    return;
  }
  revealer.reveal(path, [done = std::move(done)](framework::Result<void, std::string> shown) {
    if (!shown) {
      done(false, failure("internal", "reveal_item_in_dir: " + shown.error()));
      return;
    }
    done(true, nullptr);
  });
}

}  // namespace files
