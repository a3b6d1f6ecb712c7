#include "platform/input/controllers_cli.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "platform/ini_file_store.h"
#include "platform/input/controller_bindings.h"
#include "platform/input/controllers.h"

namespace tw {

namespace {

// The listing's words, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ControllersCli)
};

void put(const QString& line)
{
    std::puts(line.toUtf8().constData());
}

} // namespace

int printControllers()
{
    const std::vector<EvdevInfo> found = scanControllers();
    if (found.empty()) {
        put(Text::tr("No game controllers found."));
        return 0;
    }
    IniFileStore store;
    ControllerBindings bindings(store);
    for (const EvdevInfo& c : found) {
        QString head = QString::fromStdString(c.node()) + QStringLiteral("  ") +
                       (c.name.empty() ? Text::tr("(name unknown)") : QString::fromStdString(c.name));
        if (c.known)
            head += QStringLiteral(" (%1)").arg(QString::fromStdString(c.modelId()));
        put(head);
        put(QStringLiteral("    ") + (c.openError == 0 ? Text::tr("readable") : Controllers::problem(c)));
        if (!c.known)
            continue;
        QString line = QStringLiteral("    ") + Text::tr("buttons:");
        for (int16_t key : kBindableKeys) {
            const std::optional<uint16_t> b = bindings.buttonFor(c, key);
            line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(deviceButtonName(key)),
                                                 b ? QString::fromStdString(buttonName(*b)) : Text::tr("none"));
        }
        put(line);
    }
    return 0;
}

} // namespace tw
