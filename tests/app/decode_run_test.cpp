#include "annotation_rows.h"
#include "chip_catalogue.h"
#include "command_ids.h"
#include "decoder_bar.h"
#include "decoder_commands.h"
#include "decoder_options.h"
#include "decoder_pins.h"
#include "decoder_run.h"
#include "decoding_engine.h"
#include "log_view.h"
#include "main_frame.h"
#include "scope_app.h"
#include "scope_view.h"
#include "view_state.h"
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>

#include "app_paths.h"
#include "decoded_bar.h"
#include "protocol_choice.h"
#include "protocol_dialog.h"

#include "bus_capture.h"
#include "dialog_driver.h"
#include "fresh_capture.h"
#include "progress_watch.h"
#include "scripted_boxes.h"
#include "scripted_prompt.h"
#include "temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Decode and Run from point in the program, with a chip whose stack decodes serial text.
class DecodeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!decodingBuiltIn()) GTEST_SKIP() << "decoding is not built in";
        resetCaptureState();
    }
    void TearDown() override {
        app.reset();
        resetCaptureState();
        theDecoderPins = {};
        theViewState = {};
        theProtocolChoice = {};
        theDecodedAnnotations.reset();
    }

    void start(const char* stack) {
        std::ofstream(dir.file("scope.cfg"))
            << "GROUP=Buses\nCHIP=Plain,256\nCHIP=Serial,," << stack << "\n";
        app = std::make_unique<CScopeApp>();
        ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
        theSettings.chipIndex = 1;
        theSettings.clockHz = 1000000;
        // "Hi" on channel 1 at 10 samples a bit.
        const std::vector<std::uint8_t> samples = uartCapture({'H', 'i'}, 10);
        std::memcpy(theSampleBuffer.samples.get(), samples.data(), samples.size());
        theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    }
    CMainFrame& frame() { return *app->frame(); }
    CommandTable& commands() { return frame().commands(); }
    bool enabled(int id) {
        commands().updateStates();
        return commands().action(id)->isEnabled();
    }
    std::string log() { return frame().decoderBar()->logView()->getAllText().toStdString(); }
    CLogView& logView() { return *frame().decoderBar()->logView(); }
    // A click on the box of the byte shown over `sample` in the lanes' "uart: RX" row; the
    // annotation the view reports.
    std::optional<std::uint32_t> clickByteAt(std::int64_t sample) {
        CScopeView& view = *frame().view();
        const ShownAnnotations& shown = view.annotations();
        std::optional<std::size_t> dataRow;
        for (std::size_t r = 0; r < shown.rows.size(); ++r)
            if (annotationRowLabel(*shown.store, shown.rows[r]) == "uart: RX") dataRow = r;
        if (!dataRow) return std::nullopt;
        const ViewGeometry& g = view.viewGeometry();
        const int y = 8 + g.lanes.rowTop(static_cast<std::int32_t>(*dataRow)) + 10;
        QSignalSpy clicks(&view, &CScopeView::annotationClicked);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(g.columnOf(sample), y));
        if (clicks.count() != 1) return std::nullopt;
        return clicks[0][0].toUInt();
    }
    // The decode of "Hi" in the lanes, its rows shown.
    void decodeInLanes() {
        start("uart:baudrate=100000");
        frame().show();
        frame().resize(1000, 700);
        frame().view()->setLogicLanes(true);
        ASSERT_TRUE(commands().execute(cmd::Decode));
    }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
};

TEST_F(DecodeRunTest, DecodeListsTheBytesAndDeclaresTheStacksPins) {
    start("uart:baudrate=100000");
    frame().decoderBar()->hide();
    ASSERT_TRUE(enabled(cmd::Decode));
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n");
    EXPECT_FALSE(frame().decoderBar()->isHidden());
    EXPECT_EQ(decoderPinCount(), 2u);
    EXPECT_STREQ(theDecoderPins[0].name, "RX");
    EXPECT_STREQ(theDecoderPins[1].name, "TX");

    // With "Append new" a second run follows the first; Run from point starts at the cursor.
    theSettings.decoderAppendNew = 1;
    theSettings.decoderAscii = 1;
    theViewState.cursorSample = 135;
    EXPECT_TRUE(commands().execute(cmd::RunFromPoint));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n150 rx-data 69 'i'\n");

    // Without a stack Decode is disabled.
    theSettings.chipIndex = 0;
    EXPECT_FALSE(enabled(cmd::Decode));
}

TEST_F(DecodeRunTest, ALongDecodeShowsTheProgressWindowAndStopChangesNothing) {
    start("uart:baudrate=100000");
    // Just past 0x80000 samples: "Hi" over and over.
    std::vector<std::uint8_t> text(5243);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = "Hi"[i % 2];
    const std::vector<std::uint8_t> samples = uartCapture(text, 10);
    ASSERT_TRUE(theSampleBuffer.setCapacity(static_cast<std::uint32_t>(samples.size())));
    std::memcpy(theSampleBuffer.samples.get(), samples.data(), samples.size());
    theSampleBuffer.length = static_cast<std::uint32_t>(samples.size());
    frame().decoderBar()->setLogText("kept", 0);
    frame().setStatusText("");

    ProgressWatch watch;
    watch.stop = true;
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(watch.shown, QStringList{"Decode: Decoding..."});
    EXPECT_EQ(log(), "kept");
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Decode stopped");
    // The pointer comes back into the view as the window goes: the view says its mode again,
    // which leaves the message; a change of mode replaces it.
    QEnterEvent enter(QPointF(100, 100), QPointF(100, 100), QPointF(100, 100));
    QApplication::sendEvent(frame().view(), &enter);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Decode stopped");
    frame().view()->setFocus();
    QTest::keyPress(frame().view(), Qt::Key_Shift);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Select block");
    QTest::keyRelease(frame().view(), Qt::Key_Shift);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Ready");
    QApplication::sendEvent(frame().view(), &enter);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Ready");
    EXPECT_EQ(theDecodedAnnotations, nullptr);
    EXPECT_EQ(frame().decodedBar()->table().store(), nullptr);
    EXPECT_EQ(frame().view()->annotations().store, nullptr);

    // Run to its end, the listing is the one a decode on this thread gives.
    watch.stop = false;
    EXPECT_TRUE(commands().execute(cmd::Decode));
    ASSERT_NE(theDecodedAnnotations, nullptr);
    EXPECT_EQ(frame().decodedBar()->table().store(), theDecodedAnnotations.get());
    const DecoderRun here =
        runDecoder(decodeSubject(), decodeStack(), 0, currentListingOptions(), {});
    ASSERT_TRUE(here.ok);
    EXPECT_TRUE(log() == here.listing); // too long to be shown when it fails
    EXPECT_EQ(std::count(here.listing.begin(), here.listing.end(), '\n'), 5243);
}

TEST_F(DecodeRunTest, AutorunDecodesInPlaceOfTheFixedListing) {
    start("uart:baudrate=100000");
    theSettings.decoderAutorun = 1;
    theSettings.decoderShowHeader = 1;
    autorunDecoder(frame());
    EXPECT_EQ(log(), "Serial: uart:baudrate=100000, 280 samples at 1 MHz\n"
                     "50 rx-data 48\n150 rx-data 69\n");
    theSettings.chipIndex = 0;
    autorunDecoder(frame());
    EXPECT_EQ(log().substr(0, 4), "Deco") << log();
}

TEST_F(DecodeRunTest, ADecodeOfNothingSaysSo) {
    start("uart:baudrate=100000");
    std::memset(theSampleBuffer.samples.get(), 0xFF, theSampleBuffer.length); // the line idles
    for (bool header : {false, true}) {
        theSettings.decoderShowHeader = header;
        EXPECT_TRUE(commands().execute(cmd::Decode));
        EXPECT_EQ(log(), std::string(header ? "Serial: uart:baudrate=100000, 280 samples at 1 MHz\n"
                                            : "") +
                             "Nothing decoded by uart:baudrate=100000\n");
        EXPECT_EQ(frame().statusBar()->currentMessage().toStdString(),
                  "Nothing decoded by uart:baudrate=100000");
    }
}

TEST_F(DecodeRunTest, ADecodeWhoseLastDecoderGivesNothingSaysSo) {
    // uart reads "Hi", which pan1321 takes for no command: the lanes keep uart's annotations,
    // the listing has none.
    start("uart:baudrate=100000>pan1321");
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "Nothing decoded by uart:baudrate=100000>pan1321\n");
    ASSERT_TRUE(theDecodedAnnotations);
    EXPECT_FALSE(theDecodedAnnotations->empty());
}

TEST_F(DecodeRunTest, EngineErrorsAreShownAndLeaveTheLog) {
    start("uart:baudrate=fast");
    frame().decoderBar()->setLogText("kept", 0);
    ScriptedBoxes boxes;
    EXPECT_TRUE(commands().execute(cmd::Decode));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Decoder uart: \"fast\" is no value of option baudrate");
    EXPECT_EQ(boxes.shown[0].type & box::IconMask, box::IconError);
    EXPECT_EQ(log(), "kept");
}

// Works the Protocol dialog that opens next: the options given as {"decoder:option", value},
// a decoder added first when one is named; then OK, and OK in the channel assignment after it.
void workProtocolDialog(const char* add, std::vector<std::pair<const char*, const char*>> values,
                        bool assignChannels) {
    whenModal([=](QWidget& dialog) {
        ASSERT_NE(qobject_cast<CProtocolDialog*>(&dialog), nullptr);
        if (add) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(), add);
            auto* list = dialog.findChild<QListWidget*>();
            ASSERT_GE(list->count(), 1);
            EXPECT_EQ(list->item(0)->text().left(std::strlen(add)), add);
            // Enter in the filter adds the first decoder that fits.
            QTest::keyClick(dialog.findChild<QLineEdit*>(), Qt::Key_Return);
        }
        for (const auto& [name, value] : values) {
            auto* edit = dialog.findChild<QLineEdit*>(name);
            ASSERT_NE(edit, nullptr) << name;
            edit->setText(value);
        }
        if (assignChannels)
            whenModal([](QWidget& channels) { closeDialog(channels, DialogClose::Ok); });
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DecodeRunTest, AProtocolChosenInTheWindowIsWhatDecodeRunsAndIsKept) {
    start("i2c");
    workProtocolDialog("uart", {{"uart:baudrate", "100000"}}, true);
    EXPECT_TRUE(commands().execute(cmd::Protocol));
    EXPECT_EQ(theProtocolChoice.current, "uart:baudrate=100000");
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n");
    app->saveIniSettings();
    const std::string ini = fileText(theAppPaths.iniPath);
    EXPECT_NE(ini.find("[Protocol]\nCurrent=uart:baudrate=100000\nPins=RX=1,TX=2\n"
                       "Recent1=uart:baudrate=100000\n"),
              std::string::npos)
        << ini;

    // A value the option does not take is refused, and the dialog stays open until Cancel.
    whenModal([](QWidget& dialog) {
        ScriptedBoxes boxes;
        dialog.findChild<QLineEdit*>("uart:baudrate")->setText("fast");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "uart: Baud rate: \"fast\" is not a whole number");
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_TRUE(commands().execute(cmd::Protocol));
    EXPECT_EQ(theProtocolChoice.current, "uart:baudrate=100000");
}

TEST_F(DecodeRunTest, ProtocolOptionsChangeAChipsStackForThisUserOnly) {
    start("uart:baudrate=9600");
    const std::string catalogue = fileText(dir.file("scope.cfg"));
    ASSERT_TRUE(enabled(cmd::ProtocolOptions));
    workProtocolDialog(nullptr, {{"uart:baudrate", "100000"}}, false);
    EXPECT_TRUE(commands().execute(cmd::ProtocolOptions));
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_EQ(log(), "50 rx-data 48\n150 rx-data 69\n");
    app->saveIniSettings();
    EXPECT_NE(fileText(theAppPaths.iniPath).find("[Chip Options]\nSerial=uart:baudrate=100000\n"),
              std::string::npos);
    EXPECT_EQ(fileText(dir.file("scope.cfg")), catalogue);
    theSettings.chipIndex = 0;
    EXPECT_FALSE(enabled(cmd::ProtocolOptions));
}

TEST_F(DecodeRunTest, TheLanesShowTheDecodeInRowsThatClickThroughAndGoOutOfDate) {
    decodeInLanes();
    CScopeView& view = *frame().view();
    const ShownAnnotations& shown = view.annotations();
    ASSERT_TRUE(shown.store);
    ASSERT_FALSE(shown.rows.empty());
    // The rows the decoder declares that hold annotations, in its order: the bits, the bytes.
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(annotationRowLabel(*shown.store, shown.rows[1]), "uart: RX");
    EXPECT_FALSE(shown.outOfDate);

    // A click on the box of "H" (samples 50 to 130) picks its line in the Decoded table.
    EXPECT_TRUE(commands().execute(cmd::ToggleDecodedBar));
    const std::optional<std::uint32_t> clicked = clickByteAt(90);
    ASSERT_TRUE(clicked);
    const Annotation& a = shown.store->annotations()[*clicked];
    EXPECT_EQ(a.start, 50u);
    EXPECT_EQ(shown.store->longestText(a), "48");

    // The box's line in the log is selected; a double click on a listing line selects its
    // annotation's samples.
    CLogView* logView = frame().decoderBar()->logView();
    EXPECT_EQ(logView->textCursor().selectedText(), "50 rx-data 48");
    QTextCursor second(logView->document()->findBlockByNumber(1));
    const QPoint lineAt = logView->cursorRect(second).center();
    QTest::mouseDClick(logView->viewport(), Qt::LeftButton, {}, lineAt);
    EXPECT_EQ(theViewState.selBegin, 150);
    EXPECT_EQ(theViewState.selEnd, 230);
    EXPECT_EQ(theViewState.cursorSample, 150);

    // An edit greys the rows until the next decode; undoing it brings them back.
    theViewState = ViewState{0, 0, 60, 70, 1};
    EXPECT_TRUE(commands().execute(cmd::Invert));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.annotations().outOfDate);
    EXPECT_TRUE(commands().execute(cmd::Undo));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.annotations().outOfDate);
    EXPECT_TRUE(commands().execute(cmd::Redo));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.annotations().outOfDate);
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_FALSE(view.annotations().outOfDate);
}

// What the log holds when a box is clicked, as the user can leave it: the line selected is the
// first that names the box's sample and class.
TEST_F(DecodeRunTest, ABoxSelectsTheFirstLineThatNamesItWhateverTheLogHolds) {
    decodeInLanes();
    CLogView& log = logView();
    // Typed into the log after it is in: at the start of line `line`.
    struct Typed {
        int line = -1;
        const char16_t* text = u"";
        bool undone = false;
    };
    const struct {
        const char16_t* log;
        Typed typed;
        int selected; // -1: no line
    } cases[] = {
        // A line break typed with Shift+Enter is no new line.
        {u"note\u2028more\n50 rx-data 48\n150 rx-data 69\n", {}, 2},
        // Two listings of the same decode: the first.
        {u"50 rx-data 48\n150 rx-data 69\n50 rx-data 48\n150 rx-data 69 'i'\n", {}, 1},
        // Other lines, another class at the sample, a dump line.
        {u"UART: uart\n\n150 rx-warning Frame error\n000150: 69 rx-data\n150 rx-data 69\n", {}, 4},
        // Edits: a line no longer naming it, one typed before all.
        {u"150 rx-data 69\n150 rx-data 69\n", {0, u"x"}, 1},
        {u"50 rx-data 48\n150 rx-data 69\n", {1, u"150 rx-data\n"}, 1},
        {u"50 rx-data 48\n150 rx-data 69\n", {1, u"150 rx-data 69 and more\u2028"}, 1},
        {u"50 rx-data 48\n150 rx-data 69\n", {0, u"\n\n\n"}, 4},
        {u"50 rx-data 48\n150 rx-data 69\n", {0, u"\n\n\n", true}, 1},
        {u"150 rx-data 69\n150 rx-data 69\n", {0, u"x", true}, 0},
        {u"150 tx-data 69\n1500 rx-data 69\n150 rx-data\t69", {}, 2},
        {u"150 rx-data 69\n", {0, u"150"}, -1},
        {u"", {}, -1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.log);
        log.setText(text);
        if (c.typed.line >= 0) {
            QTextCursor at(log.document()->findBlockByNumber(c.typed.line));
            at.insertText(QString::fromUtf16(c.typed.text));
            if (c.typed.undone) log.undo();
        }
        log.setTextCursor(QTextCursor(log.document()));
        ASSERT_TRUE(clickByteAt(190)) << text.toStdString();
        const QTextCursor selected = log.textCursor();
        EXPECT_EQ(selected.hasSelection() ? selected.blockNumber() : -1, c.selected)
            << text.toStdString();
    }
}

// A click on a box while the log still takes its text a slice at a time: the line is selected
// when it is in, and stays selected when an append ends, unless the user has gone on in the log.
TEST_F(DecodeRunTest, ABoxWhoseLineIsStillToComeSelectsItWhenItIsIn) {
    decodeInLanes();
    CLogView& log = logView();
    QString filler;
    for (int i = 0; i < 200000; ++i) filler += QStringLiteral("filler line\n");
    auto allIn = [&log] {
        while (log.hasPendingText()) QCoreApplication::processEvents();
    };
    auto selectedLine = [&log] {
        return log.textCursor().hasSelection() ? log.textCursor().blockNumber() : -1;
    };

    log.setText(filler + QStringLiteral("150 rx-data 69\n"));
    ASSERT_TRUE(log.hasPendingText());
    ASSERT_TRUE(clickByteAt(190));
    EXPECT_EQ(selectedLine(), -1);
    allIn();
    EXPECT_EQ(selectedLine(), 200000);

    // After an append the caret goes to the end, unless a box asked for a line meanwhile.
    log.appendText(filler);
    ASSERT_TRUE(log.hasPendingText());
    ASSERT_TRUE(clickByteAt(190));
    EXPECT_EQ(selectedLine(), 200000);
    allIn();
    EXPECT_EQ(selectedLine(), 200000);
    log.appendText(filler + QStringLiteral("150 rx-data 69\n"));
    ASSERT_TRUE(clickByteAt(190));
    allIn();
    EXPECT_EQ(selectedLine(), 200000);

    // A key or a click in the log drops what the box asked for.
    for (const bool key : {true, false}) {
        log.setText(filler + QStringLiteral("150 rx-data 69\n"));
        ASSERT_TRUE(clickByteAt(190));
        if (key)
            QTest::keyClick(&log, Qt::Key_Down);
        else
            QTest::mouseClick(
                log.viewport(), Qt::LeftButton, {},
                log.cursorRect(QTextCursor(log.document()->findBlockByNumber(1))).center());
        allIn();
        EXPECT_EQ(selectedLine(), -1);
        EXPECT_EQ(log.textCursor().blockNumber(), 1);
    }
}

TEST_F(DecodeRunTest, TheDecodedTableItsExportAndFindDecoded) {
    start("uart:baudrate=100000");
    ASSERT_FALSE(enabled(cmd::ExportDecoded));
    EXPECT_TRUE(commands().execute(cmd::Decode));
    EXPECT_TRUE(commands().execute(cmd::ToggleDecodedBar));
    CDecodedBar* bar = frame().decodedBar();
    ASSERT_TRUE(bar->isVisible());
    QTableView* table = bar->view();
    // The last decoder's annotations: per byte a start bit, eight data bits, the byte, a stop bit.
    EXPECT_EQ(table->model()->rowCount(), 22);
    auto* classes = bar->findChild<QComboBox*>("classes");
    classes->setCurrentIndex(classes->findText("rx-data"));
    emit classes->activated(classes->currentIndex());
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), "150.00 us");
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), "80.00 us");
    EXPECT_EQ(table->model()->index(1, 4).data().toString(), "69");
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), "Class");

    // A click goes to the annotation; with the lanes shown it selects its samples.
    const QRect cell = table->visualRect(table->model()->index(1, 4));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(theViewState.cursorSample, 150);
    EXPECT_EQ(theViewState.selActive != 0, frame().view()->logicLanes());

    // The rows shown, exported.
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("decoded")), 1});
    prompt->answers.push_back(FileChoice{QString::fromStdString(dir.file("decoded")), 2});
    ScriptedPrompt& asked = *prompt;
    frame().setLogFilePrompt(std::move(prompt));
    EXPECT_TRUE(commands().execute(cmd::ExportDecoded));
    EXPECT_TRUE(commands().execute(cmd::ExportDecoded));
    EXPECT_EQ(asked.filters[0], "CSV Files|*.csv|JSON Files|*.json||");
    EXPECT_EQ(fileText(dir.file("decoded.csv")), "start,end,decoder,class,text\n"
                                                 "50,130,uart,rx-data,48\n"
                                                 "150,230,uart,rx-data,69\n");
    EXPECT_NE(fileText(dir.file("decoded.json"))
                  .find("{\"start\": 150, \"end\": 230, \"start_s\": "
                        "0.00015, \"end_s\": 0.00023, "),
              std::string::npos);

    // Find Decoded from the cursor on, wrapping once.
    auto find = [this](const char* text) {
        whenModal([text](QWidget& dialog) {
            dialog.findChild<QLineEdit*>()->setText(text);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(commands().execute(cmd::FindDecoded));
    };
    theViewState.cursorSample = 0;
    find("RX-DATA");
    EXPECT_EQ(theViewState.cursorSample, 50);
    find("69");
    EXPECT_EQ(theViewState.cursorSample, 150);
    find("48");
    EXPECT_EQ(theViewState.cursorSample, 50);
    find("nosuch");
    EXPECT_EQ(theViewState.cursorSample, 50);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Not found in the decoded data: nosuch");
}

TEST_F(DecodeRunTest, ProtocolOptionsSayWhatOfTheChipsStackTheLibraryDoesNotTake) {
    start("uart:speed=9600");
    ScriptedBoxes boxes;
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("uart:baudrate"), nullptr);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_TRUE(commands().execute(cmd::ProtocolOptions));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Decoder uart has no option \"speed\"");
    EXPECT_TRUE(theProtocolChoice.chipOptions.empty());
}

} // namespace
