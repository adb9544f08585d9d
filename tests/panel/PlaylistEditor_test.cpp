/*
 * Runs the playlist editor's move commands on a playlist, a row model and a selection held by one
 * fixture. Each case refills playlist and rows together, selects a row, gives one command and
 * compares the new order and the selected row with the table. The order is read from the rows
 * while each row is checked against its playlist entry, so a command that changed one side alone
 * would fail.
 */
#include "panel/PlaylistEditor.h"

#include "panel/PlaylistModel.h"
#include "support/AppFixture.h"

#include <QItemSelectionModel>

#include <string>

namespace zuvo::test {
namespace {

// The editing commands on the playlist, the rows and a selection, with no
// window: entries /m/eN.mp3 shown as rows "eN".
class Editor : public AppFixture {
protected:
    void fill(int n) {
        state->files().Clear();
        QVector<QString> texts;
        for (int i = 0; i < n; ++i) {
            state->files().Add("/m/e" + std::to_string(i) + ".mp3", -1);
            texts.push_back(QStringLiteral("e%1").arg(i));
        }
        rows.setRows(texts);
    }
    // "e3 e1 ..." from the rows; every row is checked against its entry.
    std::string order() const {
        std::string out;
        // Non-fatal checks, because a fatal one cannot be used in a function that returns a value;
        // the null test below keeps the loop from dereferencing a null entry.
        EXPECT_EQ(rows.count(), state->files().Count());
        for (int i = 0; i < rows.count(); ++i) {
            const clsFile* entry = state->files().Item(static_cast<int16_t>(i));
            const std::string row = rows.text(i).toStdString();
            EXPECT_TRUE(entry && entry->sFile == "/m/" + row + ".mp3") << i;
            out += (i ? " " : "") + row;
        }
        return out;
    }

    // The order of these members matters: they are initialised from top to bottom, the selection
    // takes the address of rows, and the editor takes both.
    PlaylistModel rows;
    QItemSelectionModel selection{&rows};
    PlaylistEditor editor{*state, rows, selection};
};

TEST_F(Editor, MovesToEitherEndKeepTheRowNumberAndMovesByOneFollowTheEntry) {
    using End = PlaylistEditor::End;
    enum Command { Top, Bottom, Up, Down };
    // Top on row 3 of five leaves row 3 selected although it now holds e2, while Up from row 1 of
    // three leaves e1 selected in row 0. A selection of -1 means no row, and the command then
    // changes nothing.
    const struct {
        int rows, selected;
        Command command;
        const char* after;
        int selectedAfter;
    } cases[] = {
        {5, 3, Top, "e3 e0 e1 e2 e4", 3},
        {5, 1, Bottom, "e0 e2 e3 e4 e1", 1},
        {5, 0, Top, "e0 e1 e2 e3 e4", 0},
        {5, 4, Bottom, "e0 e1 e2 e3 e4", 4},
        {1, 0, Top, "e0", 0},
        {1, 0, Bottom, "e0", 0},
        {5, -1, Top, "e0 e1 e2 e3 e4", -1},
        {5, -1, Bottom, "e0 e1 e2 e3 e4", -1},
        {0, -1, Top, "", -1},
        {3, 1, Up, "e1 e0 e2", 0},
        {3, 1, Down, "e0 e2 e1", 2},
        {3, 0, Up, "e0 e1 e2", 0},
        {3, 2, Down, "e0 e1 e2", 2},
        {3, -1, Down, "e0 e1 e2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rows << " rows, row " << c.selected << ", command " << c.command);
        fill(c.rows);
        editor.select(static_cast<int16_t>(c.selected));
        switch (c.command) {
        case Top:
            editor.moveToEnd(End::Top);
            break;
        case Bottom:
            editor.moveToEnd(End::Bottom);
            break;
        case Up:
            editor.moveUp();
            break;
        case Down:
            editor.moveDown();
            break;
        }
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(editor.selectedRow(), c.selectedAfter);
    }
}

} // namespace
} // namespace zuvo::test
