// Text from outside in the widgets that guess its format or take shortcuts
// from it: tooltips and titles show it as it is, read back as a screen reader
// reads them, and a picture it names is never opened.
#include "platform/plain_text.h"

#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

#include "open_watch.h"
#include "test_app.h"

namespace {

QString spoken(QObject* o)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

QLabel* shownToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return static_cast<QLabel*>(w);
    }
    return nullptr;
}

TEST(PlainText, ToolTipsAndTitlesShowTextFromOutsideAsItIs)
{
    startApp();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pad.png"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(picture));
    const QString img = QStringLiteral("<img src=\"%1\">").arg(picture);
    const QString rows[] = {
        QStringLiteral("<h2><font color=red>PAD</font></h2>"),
        img + QStringLiteral(" Pad"),
        QStringLiteral("Rock & Roll && A&B &amp; &lt;"),
        QStringLiteral("  two  spaces\nand a second line"),
        QStringLiteral("<qt>not rich"),
    };
    OpenWatch watch(picture.toStdString());
    QWidget host;
    host.resize(200, 100);
    host.show();
    for (const QString& row : rows) {
        QToolTip::showText(host.mapToGlobal(QPoint(10, 10)), tw::plainToolTip(row), &host);
        QLabel* tip = shownToolTip();
        ASSERT_TRUE(tip) << row.toStdString();
        tip->grab();
        EXPECT_EQ(spoken(tip).toStdString(), row.toStdString());
        QToolTip::hideText();

        QGroupBox box;
        box.setTitle(tw::plainTitle(row));
        box.show();
        box.grab();
        EXPECT_EQ(spoken(&box).toStdString(), row.toStdString());
    }
    EXPECT_FALSE(watch.opened()) << "a picture named in a name was loaded";

    // The watch sees what a label that guesses loads.
    QLabel guessing(img);
    guessing.show();
    guessing.grab();
    EXPECT_TRUE(watch.opened());
}

} // namespace
