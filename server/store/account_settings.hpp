// The changes a signed-in person makes to their own account: profile, e-mail,
// password, two-step verification, recovery codes and deletion. Hashes and
// digests are made by the caller; times are ISO text or epoch milliseconds as
// named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.hpp"

namespace server::store {

struct ProfileChange {
  std::optional<std::optional<std::string>> display_name;  // set when given; inner null clears
  std::optional<std::string> grammatical_gender;
  std::optional<std::string> email;  // a new address; its verification starts over
};

class AccountSettings {
 public:
  explicit AccountSettings(Store& store) : store_(store) {}

  /// Applies the given fields; false when the new e-mail belongs to another account.
  bool update_profile(const std::string& account_id, const ProfileChange& change,
                      const std::string& now_iso);
  void set_password(const std::string& account_id, const std::string& password_hash,
                    const std::string& now_iso);

  /// Keeps a secret that becomes the two-step secret once a code of it is shown.
  void set_pending_totp(const std::string& account_id, const std::string& secret);
  /// Turns two-step on with the pending secret, the step of the code that
  /// proved it, and fresh recovery codes in place of any old ones.
  void activate_totp(const std::string& account_id, std::int64_t step,
                     const std::vector<std::string>& recovery_code_hashes,
                     const std::string& now_iso);
  /// Turns two-step off and drops its recovery codes.
  void disable_totp(const std::string& account_id, const std::string& now_iso);
  void replace_recovery_codes(const std::string& account_id,
                              const std::vector<std::string>& recovery_code_hashes);

  void mark_verification_sent(const std::string& account_id, std::int64_t now);

  /// Deletes the account with its sessions, tokens and codes.
  void remove(const std::string& account_id);

 private:
  Store& store_;
};

}  // namespace server::store
