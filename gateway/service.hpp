// The gateway service: start-up order, serving, shutdown and exit statuses.
#pragma once

#include "webui_port.hpp"

#include <functional>
#include <memory>

namespace fnosgw {

// Builds the web UI; throws std::runtime_error when the built-in files are unusable.
using WebUIFactory = std::function<std::unique_ptr<WebUI>()>;

// Runs until a signal or a server failure; returns the exit status (or ends the process).
int runService(const WebUIFactory& makeWebUI);

}  // namespace fnosgw
