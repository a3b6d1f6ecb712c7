#include "platform/input/controllers_cli.h"

#include <cstdio>
#include <string>

#include "platform/ini_file_store.h"
#include "platform/input/controller_bindings.h"
#include "platform/input/controllers.h"

namespace tw {

int printControllers()
{
    const std::vector<EvdevInfo> found = scanControllers();
    if (found.empty()) {
        std::puts("No game controllers found.");
        return 0;
    }
    IniFileStore store;
    ControllerBindings bindings(store);
    for (const EvdevInfo& c : found) {
        std::string head = c.node() + "  " + (c.name.empty() ? "(name unknown)" : c.name);
        if (c.known)
            head += " (" + c.modelId() + ")";
        std::puts(head.c_str());
        if (c.openError == 0)
            std::puts("    readable");
        else
            std::printf("    %s\n", Controllers::problem(c).toLocal8Bit().constData());
        if (!c.known)
            continue;
        std::string line = "    buttons:";
        for (int16_t key : kBindableKeys) {
            const std::optional<uint16_t> b = bindings.buttonFor(c, key);
            line += std::string(" ") + deviceButtonName(key) + "=" + (b ? buttonName(*b) : "none");
        }
        std::puts(line.c_str());
    }
    return 0;
}

} // namespace tw
