#include "platform/input/controllers_cli.h"

#include <QCoreApplication>

#include <cstdio>
#include <set>
#include <string>

#include "platform/ini_file_store.h"
#include "platform/input/controller_bindings.h"
#include "platform/input/controllers.h"
#include "text/terminal_text.h"

namespace tw {

namespace {

// The listing's words, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ControllersCli)
};

// Names, paths and the system's words come from outside: a name could
// hold a terminal's commands.
void put(FILE* to, const std::string& line)
{
    std::fputs(terminalSafe(line).c_str(), to);
    std::fputc('\n', to);
}

void put(FILE* to, const QString& line)
{
    put(to, line.toStdString());
}

} // namespace

int printControllers()
{
    const std::vector<EvdevInfo> found = scanControllers();
    if (found.empty()) {
        put(stdout, Text::tr("No game controllers found."));
        return 0;
    }
    IniFileStore store;
    ControllerBindings bindings(store);
    std::set<std::string> models;
    for (const EvdevInfo& c : found) {
        // The name as the kernel gave it, byte for byte: what is not UTF-8
        // shows as its bytes.
        std::string head = c.node() + "  " + (c.name.empty() ? Text::tr("(name unknown)").toStdString() : c.name);
        if (c.known)
            head += " (" + c.modelId() + ")";
        put(stdout, head);
        put(stdout, QStringLiteral("    ") + (c.openError == 0 ? Text::tr("readable") : Controllers::problem(c)));
        if (!c.known)
            continue;
        if (models.insert(c.modelId()).second) {
            for (const BindingProblem& p : bindings.problems(c))
                put(stderr, QStringLiteral("tapwick: ") + Controllers::bindingProblem(c, p));
        }
        QString line = QStringLiteral("    ") + Text::tr("buttons:");
        for (int16_t key : kBindableKeys) {
            const std::optional<uint16_t> b = bindings.buttonFor(c, key);
            line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(deviceButtonName(key)),
                                                 b ? QString::fromStdString(buttonName(*b)) : Text::tr("none"));
        }
        put(stdout, line);
    }
    return 0;
}

} // namespace tw
