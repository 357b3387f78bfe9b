// The checks of a flow's URLs and the link the browser is sent to.
#pragma once

#include <optional>
#include <string>

#include "host/common/result.hpp"
#include "host/oauth/records.hpp"

namespace oauth {

/// An http(s) URL with a host; plain http only to a local host.
bool flow_url_allowed(const std::string& text);

/// The authorize, token and issuer URLs pass `flow_url_allowed` and share one
/// origin; otherwise "failed" "invalid_request".
std::optional<OAuthFlowError> check_flow_urls(const OAuthFlowRequest& request);

/// `authorize_url` with "redirect_uri" appended, and "ui_locales" and "theme"
/// unless its query already has them.
std::string full_authorize_url(const std::string& authorize_url, const std::string& redirect_uri,
                               const std::string& lang, const std::string& theme);

/// The completed URL in its normal serialised form, when it keeps the origin
/// of `authorize_url` and still passes `flow_url_allowed`.
common::Result<std::string, OAuthFlowError> normalised_authorize_url(
    const std::string& completed, const std::string& authorize_url);

}  // namespace oauth
