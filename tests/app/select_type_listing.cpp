// Starts the windowed program offscreen as if it were the executable PROGRAM (its folders, its
// catalogue), opens "Select Type" through Select Decoder and prints what the dialog lists: each
// group's line, then its chips indented by two blanks. scripts/test-install.sh runs it against
// an installed program. Usage: select_type_listing PROGRAM CONFIG_HOME
#include "command_ids.h"
#include "command_table.h"
#include "main_frame.h"
#include "scope_app.h"
#include "select_type_dialog.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: select_type_listing PROGRAM CONFIG_HOME\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    CScopeApp app;
    if (!app.startUp(argv[1], argv[2], {})) return 1;

    bool listed = false;
    QTimer::singleShot(0, [&listed] {
        auto* dialog = qobject_cast<CSelectTypeDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* groups =
            dialog->findChild<QListWidget*>(QString::number(select_type_dialog::kGroupList));
        auto* chips =
            dialog->findChild<QListWidget*>(QString::number(select_type_dialog::kChipList));
        for (int g = 0; groups && chips && g < groups->count(); ++g) {
            groups->setCurrentRow(g);
            std::printf("%s\n", groups->item(g)->text().toLatin1().constData());
            for (int c = 0; c < chips->count(); ++c)
                std::printf("  %s\n", chips->item(c)->text().toLatin1().constData());
        }
        listed = true;
        dialog->reject();
    });
    app.frame()->commands().execute(cmd::SelectDecoder);
    return listed ? 0 : 1;
}
