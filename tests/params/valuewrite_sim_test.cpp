// Every road by which a parameter value reaches the drive, against the simulated drive: the editor's Write,
// a parameter file loaded and then written, the online editor's digit steps, the numeric and the digit
// pop-ups. A refused value writes nothing (the drive's parameter registers are the same before and after)
// and says why; an accepted one arrives as meant.
#include "ParamsFixture.h"
#include "common/LanguageCheck.h"
#include "params/ParaFile.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/CParaInitProgressDlg.h"
#include "params/CParaInitReadParaDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "params/ParaValueText.h"
#include "params/ParamCommands.h"
#include "params/ParamGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string kTilde = "\xEF\xBD\x9E";

class ValueWriteSim : public ParamsFixture {
protected:
    void SetUp() override {
        ParamsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        g_strOnlineParaIds = {"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
        ParamsFixture::TearDown();
    }
    std::unique_ptr<CEditParaDlg> Open() {
        auto dlg = std::make_unique<CEditParaDlg>();
        dlg->EnsureInit();
        return dlg;
    }
    // Every parameter register of the drive.
    std::vector<uint16_t> Dump() { return Drive().get(0x000, 0x1000); }
    size_t Writes() const {
        size_t n = 0;
        for (const SimRequest& r : m_sim.log())
            n += r.function == 6 || r.function == 16;
        return n;
    }
    std::string TempFile(const std::string& name, const std::string& bytes) {
        const std::string dir =
            std::filesystem::temp_directory_path() / ("lumeto-valuewrite-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        m_dirs.push_back(dir);
        return path;
    }
    ~ValueWriteSim() override {
        for (const std::string& d : m_dirs)
            std::filesystem::remove_all(d);
    }
    static std::string File(const std::vector<std::string>& lines) {
        std::string out = "DataTime,x\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,t\r\nSERVO-ID, 0x0\r\nSERVO-SOFT,0\r\n"
                          "MOTOR-TYPE,m\r\nPnCnt," +
                          std::to_string(lines.size()) + "\r\n";
        for (const std::string& l : lines)
            out += l + "\r\n";
        return out;
    }
    std::vector<std::string> m_dirs;
};

} // namespace

TEST_F(ValueWriteSim, EditorWriteRefusesTheWholeSetBeforeTheFirstWrite) {
    auto dlg = Open();
    auto* all = dlg->m_vecGrids[0];
    struct Case {
        std::string id;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"Pn100", "70000", "Parameter Pn100: the value 70000 is outside its range 10" + kTilde + "20000"},
        {"Pn403", "1", "Parameter Pn403: the value 1 is outside its range -800" + kTilde + "0"},
        {"Pn403", "65531", "Parameter Pn403: the value 65531 is outside its range -800" + kTilde + "0"},
        {"Pn000", "1200H", "Parameter Pn000: the value 1200H is outside its range 0000" + kTilde + "1131"},
        {"Pn20E", "0", "Parameter Pn20E: the value 0 is outside its range 1" + kTilde + "1073741824"},
        {"Pn100", "4x", "Parameter Pn100: \"4x\" is not a value"},
    };
    // A good value ticked beside the bad one: it is not written either.
    all->SetTick(all->FindParaRow("Pn101"), true);
    all->setCellText(all->FindParaRow("Pn101"), 5, "2001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.text);
        const int row = all->FindParaRow(c.id);
        const QString before = all->cellText(row, 5);
        all->SetTick(row, true);
        all->setCellText(row, 5, QString::fromStdString(c.text));
        const auto dump = Dump();
        m_sim.clearLog();
        m_messages.clear();
        dlg->OnWriteParameters();
        EXPECT_EQ(Dump(), dump);
        EXPECT_TRUE(m_sim.log().empty()); // not even the guard read
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{c.message + "\nNothing was written."}));
        all->setCellText(row, 5, before);
        all->SetTick(row, false);
    }
    // The same set with every value in range goes out exactly.
    m_sim.clearLog();
    m_messages.clear();
    all->SetTick(all->FindParaRow("Pn403"), true);
    all->setCellText(all->FindParaRow("Pn403"), 5, "-5");
    dlg->OnWriteParameters();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(Drive().get(0x101), 2001);
    EXPECT_EQ(Drive().get(0x403), 0xFFFB);
}

// A backup taken from a drive that holds a value outside its range (Pn100 = 5, range 10～20000) reloads:
// the value is shown, marked and named at every step, and Select all + Write sends every other value and not
// that one. Both languages: the English texts exactly, the Chinese ones without an English word.
TEST_F(ValueWriteSim, BackupWithAnOutOfRangeValueReloadsAndTheRestIsWritten) {
    const std::string pn100 = "Parameter Pn100: the value 5 is outside its range 10" + kTilde + "20000";
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_strLanguage = chinese ? "Chinese" : "English";
        auto expectTexts = [&](const std::vector<std::string>& english, const std::string& path) {
            ASSERT_EQ(m_messages.texts().size(), english.size());
            for (size_t i = 0; i < english.size(); ++i) {
                if (!chinese)
                    EXPECT_EQ(m_messages.texts()[i], english[i]);
                else
                    EXPECT_EQ(ForeignPart(m_messages.texts()[i], true, {path}), "") << m_messages.texts()[i];
            }
            m_messages.clear();
        };
        Drive().set(0x100, 5);
        m_messages.clear();
        auto dlg = Open();
        auto* all = dlg->m_vecGrids[0];
        EXPECT_EQ(Para("Pn100").InputValue, "5");
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")), ValueState::OutOfRange);
        expectTexts({"These values read from the drive are outside their range; they are marked and skipped by "
                     "Write:\n" +
                     pn100},
                    "");

        const std::string path = TempFile(std::string("backup-") + g_strLanguage + ".vozi", "");
        dlg->SaveParaFileTo(path);
        expectTexts({"The parameter file was saved: " + path +
                     "\nThese values are outside their range and were saved as they are:\n" + pn100},
                    path);
        std::string bytes, err;
        ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err)) << err;
        EXPECT_NE(bytes.find("\r\nPn100,5\r\n"), std::string::npos);
        const std::vector<uint16_t> saved = Dump();
        dlg.reset();

        // Later the drive differs; the backup is opened in a new editor and everything written back.
        Drive().set(0x101, 3000);
        Drive().set(0x403, 0xFFFB);
        auto again = Open();
        m_messages.clear();
        all = again->m_vecGrids[0];
        again->OpenParaFileFrom(path);
        expectTexts({"The parameter file was loaded: " + path +
                     "\nThese values are outside their range; they were loaded, are marked and are not ticked "
                     "for Write:\n" +
                     pn100},
                    path);
        EXPECT_EQ(Para("Pn101").InputValue, "2000");
        EXPECT_TRUE(all->IsTicked(all->FindParaRow("Pn101")));
        EXPECT_FALSE(all->IsTicked(all->FindParaRow("Pn100")));
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")), ValueState::OutOfRange);
        again->OnSelectAll();
        m_sim.clearLog();
        again->OnWriteParameters();
        expectTexts({"The other ticked parameters were written.\nOutside their range, not written: Pn100"}, "");
        size_t writes = 0;
        for (const SimRequest& r : m_sim.log()) {
            if (r.function != 6 && r.function != 16)
                continue;
            ++writes;
            EXPECT_FALSE(r.address <= 0x100 && 0x100 < r.address + r.count) << r.address;
        }
        EXPECT_GT(writes, 100u);
        // The drive is back where the backup was taken, Pn100 untouched.
        EXPECT_EQ(Dump(), saved);
        EXPECT_EQ(Drive().get(0x100), 5);
        EXPECT_EQ(Drive().get(0x101), 2000);
    }
}

// The original program's forms loaded through the editor and written as meant: a signed value kept in its
// unsigned form, an eight-digit hexadecimal value of a two-register parameter, a value no register can hold
// left out and named while the rest loads.
TEST_F(ValueWriteSim, OriginalFileFormsLoadAndWrite) {
    auto dlg = Open();
    const std::string file =
        TempFile("original.vozi", File({"Pn20E,00012345H", "Pn403,65531", "Pn101,2001", "Pn102,70000"}));
    m_messages.clear();
    dlg->OpenParaFileFrom(file);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{
                                      "The parameter file was loaded: " + file +
                                      "\nThese values were not loaded:\nParameter Pn102: the value 70000 does not "
                                      "fit its registers, not loaded"}));
    EXPECT_EQ(Para("Pn20E").InputValue, "74565");
    EXPECT_EQ(Para("Pn403").InputValue, "-5");
    m_messages.clear();
    const std::vector<uint16_t> pn102 = Drive().get(0x102, 1);
    dlg->OnWriteParameters();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(Drive().get(0x20E, 2), (std::vector<uint16_t>{0x2345, 0x0001}));
    EXPECT_EQ(Drive().get(0x403), 0xFFFB);
    EXPECT_EQ(Drive().get(0x101), 2001);
    EXPECT_EQ(Drive().get(0x102, 1), pn102);
}

TEST_F(ValueWriteSim, NumericPopUpRefusesAndNothingReachesTheDrive) {
    auto dlg = Open();
    auto* all = dlg->m_vecGrids[0];
    const auto dump = Dump();
    std::vector<std::string> entries{"70000", "9", "abc"};
    m_answer = [&](QDialog& d) {
        auto& pop = dynamic_cast<CUpdatePara2Dlg&>(d);
        for (const std::string& e : entries) {
            pop.ValueEdit()->setText(QString::fromStdString(e));
            pop.OnBnClickedOk();
        }
        return pop.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    EXPECT_FALSE(all->EditRow(all->FindParaRow("Pn100")));
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{
                  "Parameter Pn100: the value 70000 is outside its range 10" + kTilde + "20000",
                  "Parameter Pn100: the value 9 is outside its range 10" + kTilde + "20000",
                  "Parameter Pn100: \"abc\" is not a value"}));
    EXPECT_EQ(Para("Pn100").InputValue, "400");
    EXPECT_FALSE(all->IsTicked(all->FindParaRow("Pn100")));
    m_messages.clear();
    dlg->OnWriteParameters();
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Dump(), dump);

    // An entry in range is applied, ticked and written as typed.
    entries = {"20000"};
    EXPECT_TRUE(all->EditRow(all->FindParaRow("Pn100")));
    m_messages.clear();
    dlg->OnWriteParameters();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(Drive().get(0x100), 20000);
}

TEST_F(ValueWriteSim, DigitPopUpRefusesAndNothingReachesTheDrive) {
    // The drive holds a digit without choices outside the range (0000～0005): choosing a new first digit
    // keeps the value outside it, so OK refuses; Write passes over the value read and says so.
    Drive().set(0x006, 0x0105);
    auto dlg = Open();
    auto* all = dlg->m_vecGrids[0];
    const auto dump = Dump();
    m_answer = [&](QDialog& d) {
        auto& pop = dynamic_cast<CUpdateParaDlg&>(d);
        EXPECT_EQ(pop.m_strValue, "0105");
        pop.SubList(0)->setCurrentIndex(3);
        EXPECT_EQ(pop.m_strValue, "0103");
        pop.OnBnClickedOk();
        return pop.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    const int row = all->FindParaRow("Pn006");
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"These values read from the drive are outside their "
                                                            "range; they are marked and skipped by Write:\n"
                                                            "Parameter Pn006: the value 0105H is outside its "
                                                            "range 0000" +
                                                            kTilde + "0005"}));
    m_messages.clear();
    EXPECT_FALSE(all->EditRow(row + 1));
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Parameter Pn006: the value 0103H is outside its "
                                                            "range 0000" +
                                                            kTilde + "0005"}));
    EXPECT_EQ(Para("Pn006").InputValue, "0105H");
    m_messages.clear();
    all->SetTick(row, true);
    dlg->OnWriteParameters();
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Nothing was written.\nOutside their range, not written: Pn006"}));
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Dump(), dump);

    // From a value in range the choice is applied and written.
    Drive().set(0x006, 0x0001);
    auto again = Open();
    all = again->m_vecGrids[0];
    m_answer = [&](QDialog& d) {
        auto& pop = dynamic_cast<CUpdateParaDlg&>(d);
        pop.SubList(0)->setCurrentIndex(4);
        pop.OnBnClickedOk();
        return pop.result();
    };
    m_messages.clear();
    EXPECT_TRUE(all->EditRow(all->FindParaRow("Pn006")));
    again->OnWriteParameters();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(Drive().get(0x006), 0x0004);
}

TEST_F(ValueWriteSim, OnlineEditorKeepsTheSignThroughZeroAndRefusesOutOfRange) {
    // The editor reads Pn403 as 0; the drive later holds -5. The online panel still reads it as signed.
    Drive().set(0x403, 0);
    Open();
    ASSERT_EQ(Para("Pn403").InputValue, "0");
    Drive().set(0x403, 0xFFFB);
    Drive().set(0x000, 0x9000); // outside 0000～1131
    g_strOnlineParaIds = {"Pn000", "Pn403", "", "", ""};
    COnlineParaEditDlg* slot = nullptr;
    OnEditOnlineParameter(nullptr, slot);
    ASSERT_NE(slot, nullptr);
    COnlineParaEditDlg* dlg = slot;
    EXPECT_EQ(dlg->m_strValueText[1], "-5");
    m_sim.clearLog();
    struct Step {
        bool up;
        int digit;
        uint16_t drive; // what the drive holds after the press
    };
    const Step steps[] = {
        {true, 0, 0xFFFC},  {true, 0, 0xFFFD}, {true, 0, 0xFFFE},
        {true, 0, 0xFFFF},  {true, 0, 0x0000}, {true, 0, 0x0000}, // held at the maximum 0, not wrapped
        {false, 0, 0xFFFF},                                       // and down through 0 again: -1
        {false, 2, 0xFF9B},                                       // -101
    };
    for (const Step& s : steps) {
        (s.up ? dlg->m_upButtons : dlg->m_downButtons)[1][s.digit]->click();
        EXPECT_EQ(Drive().get(0x403), s.drive);
    }
    EXPECT_EQ(dlg->m_strValueText[1], "-101");
    EXPECT_EQ(COnlineParaEditDlg::DigitBitmapOf(dlg->m_digitStatics[1][3]), OnlinePanel::kBitmapMinus);
    EXPECT_TRUE(m_messages.texts().empty());

    // Pn000 holds 0x9000: a digit step cannot bring it into the range, so nothing is written.
    const auto dump = Dump();
    m_sim.clearLog();
    dlg->m_upButtons[0][0]->click();
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Parameter Pn000: the value 9001H is outside its "
                                                            "range 0000" +
                                                            kTilde + "1131"}));
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Dump(), dump);
    EXPECT_EQ(dlg->m_nValue[0], 0x9000);
    EXPECT_EQ(dlg->m_strValueText[0], "9000H");
    dlg->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ValueWriteSim, InitialisationWithAParameterWithoutAGroupGridReachesEveryRecord) {
    // The Pn5xx group loses its grid: its parameters have rows in the all-parameters grid only.
    auto& phases = CKorvexParaManger::GetInstance()->m_vecParaPhases;
    for (std::string& name : phases)
        if (name.rfind("Pn5", 0) == 0)
            name = "Other";
    auto dlg = Open();
    ASSERT_EQ(CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, "Pn50A"), nullptr);
    // Every record holds a value the read-back must replace.
    auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    for (CKorvexPara& p : paras)
        p.InputValue = p.Form == ParaForm::Hex ? "0FFFH" : "7";
    int caution = 0;
    RunInitialisationCountingCautions(caution);
    dlg->OnInitializeParameters();
    EXPECT_EQ(caution, 1);
    EXPECT_TRUE(m_messages.texts().empty());
    auto* all = dlg->m_vecGrids[0];
    for (const CKorvexPara& p : paras) {
        const std::vector<uint16_t> words = Drive().get(p.RegisterAddress(), 2);
        EXPECT_EQ(p.InputValue, ParaText::FromRegisters(p, words.data())) << p.id;
        const int row = all->FindParaRow(p.id);
        if (row >= 0) {
            EXPECT_EQ(all->cellText(row, 5).toStdString(), p.InputValue) << p.id;
        }
    }
    EXPECT_EQ(Para("Pn50A").InputValue, "2100H");
    EXPECT_EQ(Para("PnF01").InputValue, "200");
}
