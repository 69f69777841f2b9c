// What the connection loop needs of the web UI: a complete reply for a request.
#pragma once

#include "webui/handler.hpp"

#include <string_view>

namespace fnosgw {

class WebUI {
public:
    virtual ~WebUI() = default;
    virtual fnoswebui::Reply serve(std::string_view method, std::string_view path,
                                   const boost::beast::http::fields& headers) const = 0;
};

}  // namespace fnosgw
