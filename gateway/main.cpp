// fnos-gateway: the app's front process on the NAS, or its `healthcheck` probe.
#include "healthcheck.hpp"
#include "service.hpp"

#include <cstdio>
#include <string_view>

#if FNOS_HAVE_WEBUI
#include "webui/handler.hpp"
#endif

namespace {

#if FNOS_HAVE_WEBUI
class BuiltInWebUI final : public fnosgw::WebUI {
public:
    explicit BuiltInWebUI(fnoswebui::Handler h) : h_(std::move(h)) {}
    fnoswebui::Reply serve(std::string_view method, std::string_view path,
                           const boost::beast::http::fields& headers) const override {
        return h_.ServeHTTP(method, path, headers);
    }

private:
    fnoswebui::Handler h_;
};
#endif

std::unique_ptr<fnosgw::WebUI> makeWebUI() {
#if FNOS_HAVE_WEBUI
    return std::make_unique<BuiltInWebUI>(fnoswebui::NewHandler());
#else
    return nullptr;  // built without the web client: every non-backend path answers 404
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "healthcheck") {
        std::string err = fnosgw::runHealthcheck();
        if (!err.empty()) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 1;
        }
        return 0;
    }
    return fnosgw::runService(makeWebUI);
}
