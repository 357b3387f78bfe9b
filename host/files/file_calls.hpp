// The host's answers to the save dialog, the file write and the reveal of a
// saved file, each held to the calling window's file scope.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/files/file_scope.hpp"
#include "host/framework/file_dialogs.hpp"

namespace files {

/// Answers the page once: (true, value) or (false, error object). Any thread.
using Answer = std::function<void(bool ok, nlohmann::json value)>;
/// Runs a job on the blocking pool.
using Spawn = std::function<void(std::function<void()>)>;

/// A path the dialog may hand to a page: absolute, UTF-8, no NUL.
bool valid_dialog_path(const std::string& path);

/// "plugin:dialog|save" {options: {defaultPath}}: asks where to save, the
/// last segment of defaultPath suggested; answers the chosen path (granted
/// to `label` for one write) or null when cancelled. A path that is empty
/// or not text fails with "invalid dialog path". Main thread.
void answer_save(framework::SaveDialog& dialog, FileScope& scope, const std::string& label,
                 const nlohmann::json& args, Answer done);

/// "plugin:dialog|open" {options: {multiple?, filters?: [{name, extensions}]}}:
/// asks for files to read (never folders; only the first filter's first
/// extension is offered); answers one path, or the list when `multiple`, or
/// null when cancelled. Each path is allowed to `label` (`allow_read`).
/// A path that is empty or not text fails with "invalid dialog path".
void answer_open(framework::OpenDialog& dialog, FileScope& scope, const std::string& label,
                 const nlohmann::json& args, Answer done);

/// "plugin:fs|write_file" {path, data: [byte values]}: writes the bytes
/// through a temporary sibling, flushed and renamed into place, when `path`
/// is the window's grant; answers null. Refuses any other path with
/// "outside_scope" before touching the disk. The write runs on `spawn`.
void answer_write(FileScope& scope, const std::string& label, const nlohmann::json& args,
                  const Spawn& spawn, Answer done);

/// "plugin:fs|stat" {path}: {size} of a file this window's open dialog
/// returned; any other path is refused with "outside_scope". Runs on `spawn`.
void answer_stat(const FileScope& scope, const std::string& label, const nlohmann::json& args,
                 const Spawn& spawn, Answer done);

/// "plugin:fs|read_text_file" {path}: the UTF-8 text of a file this window's
/// open dialog returned, at most `max_bytes` ("too_large" beyond, read no
/// further); text that is not UTF-8 fails with "invalid_data". Runs on `spawn`.
void answer_read_text(const FileScope& scope, const std::string& label,
                      const nlohmann::json& args, std::uint64_t max_bytes, const Spawn& spawn,
                      Answer done);

/// "plugin:opener|reveal_item_in_dir" {paths: [path]}: shows a file this
/// window saved in its folder; answers null. Main thread.
void answer_reveal(framework::Revealer& revealer, const FileScope& scope,
                   const std::string& label, const nlohmann::json& args, Answer done);

}  // namespace files
