// The definition-file loaders: what a good file fills in, and the message of each broken element.

#include "model/CDataFeedbackManager.h"
#include "model/CKorvexParaManger.h"
#include "model/CMainSampleDataManager.h"
#include "model/CVemraAlarmManager.h"
#include "model/DefinitionFile.h"
#include "model/DefinitionLoaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

class Loaders : public ::testing::Test {
protected:
    void TearDown() override { model::DeleteDefinitionManagers(); }
};

// One broken fixture: `from` in the good text replaced by `to` (and `from2` by `to2`) gives `message`.
struct Broken {
    std::string from;
    std::string to;
    std::string message;
    std::string from2 = {};
    std::string to2 = {};
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

void ExpectMessages(const std::string& good, const std::vector<Broken>& cases,
                    const std::function<int(const std::string&, std::string&)>& load) {
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.message);
        model::DeleteDefinitionManagers();
        std::string err;
        std::string text = Replace(good, c.from, c.to);
        if (!c.from2.empty())
            text = Replace(text, c.from2, c.to2);
        EXPECT_EQ(load(text, err), 0);
        EXPECT_EQ(err, c.message);
    }
}

const std::string kParameters = R"(<?xml version="1.0" encoding="UTF-8"?>
<ParameterFile>
  <ServoType>KD</ServoType>
  <ParameterSet type="KD-OLD">
    <ParaPhases><ParaPhase>Old</ParaPhase></ParaPhases>
    <ParameterNodes><ParameterNode id="Pn777"/></ParameterNodes>
  </ParameterSet>
  <ParameterSet type="KD">
    <ParaPhases><ParaPhase>All</ParaPhase><ParaPhase>Pn0xx Basic</ParaPhase><ParaPhase>Pn1xx Gain</ParaPhase></ParaPhases>
    <ParameterNodes>
      <ParameterNode id="Pn10A">
        <ParameterName>Feedforward filter</ParameterName><ParameterLen>2</ParameterLen><SetValue/>
        <InputValue>0</InputValue><Role>1</Role><ReadWrite>1</ReadWrite>
      </ParameterNode>
      <ParameterNode id="Pn000">
        <ParameterName>Basic switch 0</ParameterName>
        <ParameterLen>2</ParameterLen>
        <SetValue>-</SetValue>
        <InputValue>0a00h</InputValue>
        <Role>0</Role>
        <ReadWrite>1</ReadWrite>
        <MinMax>0000～0FFF</MinMax>
        <SubParameterNode id="n.0">
          <SubParameterName>Direction</SubParameterName>
          <SubParameterLen>1</SubParameterLen>
          <SubParameterDes>Rotation direction</SubParameterDes>
          <SubParameterSet><SubParameterSel>0:CCW</SubParameterSel><SubParameterSel>1:CW</SubParameterSel></SubParameterSet>
        </SubParameterNode>
        <SubParameterNode id="n.1">
          <SubParameterName>Control method</SubParameterName>
          <SubParameterLen>1</SubParameterLen>
          <SubParameterDes>Reserved</SubParameterDes>
        </SubParameterNode>
      </ParameterNode>
      <ParameterNode id="Pn020">
        <ParameterName>Gear</ParameterName><ParameterLen>4</ParameterLen><SetValue>ms</SetValue>
        <InputValue>-12</InputValue><Role>2</Role><ReadWrite>0</ReadWrite><MinMax>-100～100</MinMax>
      </ParameterNode>
    </ParameterNodes>
  </ParameterSet>
</ParameterFile>
)";

} // namespace

TEST_F(Loaders, ParameterFileFillsTheSelectedSetInNumberOrder) {
    std::string err;
    ASSERT_EQ(model::LoadParameterText(kParameters, err), 1) << err;
    const CKorvexParaManger* m = CKorvexParaManger::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_szServoType, "KD");
    EXPECT_EQ(m->m_vecParaPhases, (std::vector<std::string>{"All", "Pn0xx Basic", "Pn1xx Gain"}));
    ASSERT_EQ(m->m_vecParas.size(), 3u);
    EXPECT_EQ(m->m_vecParas[0].id, "Pn000");
    EXPECT_EQ(m->m_vecParas[1].id, "Pn020");
    EXPECT_EQ(m->m_vecParas[2].id, "Pn10A");

    const CKorvexPara& p = m->FindParaConst("Pn000");
    EXPECT_EQ(p.ParameterName, "Basic switch 0");
    EXPECT_EQ(p.InputValue, "0A00H");
    EXPECT_EQ(p.SetValue, "-");
    EXPECT_EQ(p.MinMax, "0000～0FFF");
    ASSERT_EQ(p.SubParas.size(), 2u);
    EXPECT_EQ(p.SubParas[0].id, "n.0");
    EXPECT_EQ(p.SubParas[0].SubParameterName, "Direction");
    EXPECT_EQ(p.SubParas[0].SubParameterDes, "Rotation direction");
    EXPECT_EQ(p.SubParas[0].choices, (std::vector<std::string>{"0:CCW", "1:CW"}));
    EXPECT_TRUE(p.SubParas[1].choices.empty());

    const CKorvexPara& ff = m->FindParaConst("Pn10A");
    EXPECT_EQ(ff.SetValue, "");
    EXPECT_EQ(ff.MinMax, "");
    EXPECT_EQ(ff.Role, 1);
    const CKorvexPara& gear = m->FindParaConst("Pn020");
    EXPECT_EQ(gear.ParameterLen, 4);
    EXPECT_EQ(gear.InputValue, "-12");
    EXPECT_EQ(gear.ReadWrite, 0);
    EXPECT_EQ(gear.Role, 2);
    // The form each value keeps from here on, whatever texts later replace the definition's.
    EXPECT_EQ(p.Form, ParaForm::Hex);
    EXPECT_EQ(gear.Form, ParaForm::Signed);
    EXPECT_EQ(ff.Form, ParaForm::Unsigned);
    EXPECT_EQ(m->FindParaConst("Pn777").id, ""); // the other set is ignored
}

TEST_F(Loaders, ParameterSetsOfAnotherTypeOnlyLoadNothing) {
    std::string err;
    ASSERT_EQ(model::LoadParameterText(Replace(kParameters, "<ServoType>KD<", "<ServoType>W2<"), err), 1)
        << err;
    EXPECT_TRUE(CKorvexParaManger::GetInstance()->m_vecParas.empty());
    EXPECT_TRUE(CKorvexParaManger::GetInstance()->m_vecParaPhases.empty());
    EXPECT_EQ(CKorvexParaManger::GetInstance()->m_szServoType, "W2");
}

TEST_F(Loaders, BrokenParameterFiles) {
    const std::string sub0 = R"(<SubParameterNode id="n.0">)";
    ExpectMessages(
        kParameters,
        {
            {"</ParameterFile>", "", "Failed to load ParameterXML!"},
            {"<ServoType>KD</ServoType>", "", "未找到<ServoType>标签!"},
            {"<ServoType>KD</ServoType>", "<ServoType>  </ServoType>", "标签<ServoType>的内容为空!"},
            {R"(<ParameterSet type="KD-OLD">)", "<ParameterSet>", "<ParameterSet>标签的属性Type为空!"},
            {"<ParaPhases><ParaPhase>All", "<X><ParaPhase>All", "未找到<ParaPhases>标签!",
             "Gain</ParaPhase></ParaPhases>", "Gain</ParaPhase></X>"},
            {"<ParaPhase>Pn0xx Basic</ParaPhase>", "<ParaPhase/>", "参数分段表示内容为空!"},
            {"<ParameterNodes>\n", "<Nodes>\n", "未找到<ParameterNodes>标签!",
             "</ParameterNode>\n    </ParameterNodes>", "</ParameterNode></Nodes>"},
            {R"(<ParameterNode id="Pn000">)", "<ParameterNode>", "未找到<ParameterNode>标签的属性ID为空!"},
            {"<ParameterName>Basic switch 0</ParameterName>", "", "未找到参数Pn000<ParameterName>标签!"},
            {"<ParameterName>Basic switch 0</ParameterName>", "<ParameterName></ParameterName>",
             "参数Pn000<ParameterName>标签内容为空!"},
            {"<ParameterLen>2</ParameterLen>\n", "", "未找到参数Pn000<ParameterLen>标签!"},
            {"<ParameterLen>2</ParameterLen>\n", "<ParameterLen> </ParameterLen>",
             "参数Pn000<ParameterLen>标签内容为空!"},
            {"<SetValue>-</SetValue>", "", "未找到参数Pn000<SetValue>标签!"},
            {"<InputValue>0a00h</InputValue>", "", "未找到参数Pn000<InputValue>标签!"},
            {"<InputValue>0a00h</InputValue>", "<InputValue/>", "参数Pn000<InputValue>标签内容为空!"},
            {"<Role>0</Role>", "", "未找到参数Pn000<Role>标签!"},
            {"<Role>0</Role>", "<Role/>", "参数Pn000<Role>标签内容为空!"},
            {"<ReadWrite>1</ReadWrite>\n        <MinMax>", "<MinMax>", "未找到参数Pn000<ReadWrite>标签!"},
            {"<ReadWrite>1</ReadWrite>\n        <MinMax>", "<ReadWrite>\t</ReadWrite><MinMax>",
             "参数Pn000<ReadWrite>标签内容为空!"},
            {sub0, "<SubParameterNode>", "参数Pn000下子参数属性ID内容为空!"},
            {"<SubParameterName>Direction</SubParameterName>", "",
             "未找到参数Pn000下子参数ID=n.0的<SubParameterName>标签!"},
            {"<SubParameterName>Direction</SubParameterName>", "<SubParameterName/>",
             "参数Pn000下子参数ID=n.0参数名称内容为空!"},
            {sub0 + "\n          <SubParameterName>Direction</SubParameterName>\n          "
                    "<SubParameterLen>1</SubParameterLen>",
             sub0 + "<SubParameterName>Direction</SubParameterName>",
             "未找到参数Pn000下子参数ID=n.0的<SubParameterLen>标签!"},
            {sub0 + "\n          <SubParameterName>Direction</SubParameterName>\n          "
                    "<SubParameterLen>1</SubParameterLen>",
             sub0 + "<SubParameterName>Direction</SubParameterName><SubParameterLen/>",
             "参数Pn000下子参数ID=n.0参数长度内容为空!"},
            {"<SubParameterDes>Rotation direction</SubParameterDes>", "",
             "未找到参数Pn000下子参数ID=n.0的<SubParameterDes>标签!"},
            {"<SubParameterDes>Rotation direction</SubParameterDes>", "<SubParameterDes> </SubParameterDes>",
             "参数Pn000下子参数ID=n.0参数描述内容为空!"},
            {"<SubParameterSel>1:CW</SubParameterSel>", "<SubParameterSel/>",
             "参数Pn000下子参数ID=n.0<SubParameterSel>内容为空!"},
            // Anything after the first sub-parameter is one too.
            {"</SubParameterNode>\n      </ParameterNode>", "</SubParameterNode><Note/></ParameterNode>",
             "参数Pn000下子参数属性ID内容为空!"},
            {R"(<ParameterNode id="Pn020">)", R"(<ParameterNode id="Pn10A">)",
             "读入的参数XML文件存在相同参数号Pn10A，请检查参数配置XML文件!"},
            {"Basic switch 0", "Basic \xC3 switch", "invalid UTF-8 text at byte 6"},
            // A number that is not a register address, or a length without registers, is refused.
            {R"(<ParameterNode id="Pn10A">)", R"(<ParameterNode id="Pn">)",
             "参数定义文件Parameter XML中的参数号Pn不是Pn加三位十六进制数字! (Parameter XML: the parameter "
             "number Pn is not Pn followed by three hexadecimal digits)"},
            {R"(<ParameterNode id="Pn10A">)", R"(<ParameterNode id="Pn10a">)",
             "参数定义文件Parameter XML中的参数号Pn10a不是Pn加三位十六进制数字! (Parameter XML: the "
             "parameter "
             "number Pn10a is not Pn followed by three hexadecimal digits)"},
            {R"(<ParameterNode id="Pn10A">)", R"(<ParameterNode id="Pn1000">)",
             "参数定义文件Parameter XML中的参数号Pn1000不是Pn加三位十六进制数字! (Parameter XML: the "
             "parameter "
             "number Pn1000 is not Pn followed by three hexadecimal digits)"},
            {"<ParameterLen>2</ParameterLen>\n", "<ParameterLen>6</ParameterLen>",
             "参数定义文件Parameter XML中参数Pn000的<ParameterLen>不是2或4! (Parameter XML: parameter Pn000 "
             "has "
             "a ParameterLen other than 2 or 4)"},
            {"<ParameterLen>2</ParameterLen>\n", "<ParameterLen>8</ParameterLen>",
             "参数定义文件Parameter XML中参数Pn000的<ParameterLen>不是2或4! (Parameter XML: parameter Pn000 "
             "has "
             "a ParameterLen other than 2 or 4)"},
            {"Rotation direction", "\xE4\xB8", "invalid UTF-8 text at byte 0"},
        },
        [](const std::string& text, std::string& err) { return model::LoadParameterText(text, err); });
    for (const char* text : {"", "<?xml version=\"1.0\"?><!-- no root element -->"}) {
        std::string err;
        EXPECT_EQ(model::LoadParameterText(text, err), 0);
        EXPECT_EQ(err, "Failed to load ParameterXML!");
    }
}

namespace {

const std::string kAlarms = R"(<Alarms>
  <Alarm><ID>810</ID><Des>Encoder backup alarm</Des>
    <Causes><Cause>Battery removed</Cause><Cause/><Cause>Power lost</Cause></Causes>
    <Investigations><Investigation>Check the battery</Investigation></Investigations>
    <Corrections><Correction>Replace the battery</Correction></Corrections>
  </Alarm>
  <Alarm><ID>a10</ID><Des>Fan stopped</Des></Alarm>
</Alarms>)";

} // namespace

TEST_F(Loaders, AlarmFile) {
    std::string err;
    ASSERT_EQ(model::LoadAlarmText(kAlarms, err), 1) << err;
    const CVemraAlarmManager* m = CVemraAlarmManager::GetInstance();
    ASSERT_EQ(m->m_mapAlarms.size(), 2u);
    const CVemraAlarm& a = m->m_mapAlarms.at(0x810);
    EXPECT_EQ(a.ID, 0x810);
    EXPECT_EQ(a.Des, "Encoder backup alarm");
    EXPECT_EQ(a.Causes, (std::vector<std::string>{"Battery removed", "Power lost"}));
    EXPECT_EQ(a.Investigations.size(), 1u);
    EXPECT_EQ(a.Corrections.size(), 1u);
    EXPECT_TRUE(m->m_mapAlarms.at(0xA10).Causes.empty());

    ExpectMessages(kAlarms,
                   {
                       {"</Alarms>", "</Alarm>", "Failed to load AlarmXML!"},
                       {"<ID>810</ID>", "", "未找到<Alarm>下<ID>标签!"},
                       {"<ID>810</ID>", "<ID/>", "<Alarm>下<ID>标签内容为空!"},
                       {"<ID>810</ID>", "<ID>8G0</ID>", "hexadecimal text \"8G0\" has an invalid character"},
                       {"<Des>Fan stopped</Des>", "", "未找到<Alarm>下<Des>标签!"},
                       {"<Des>Fan stopped</Des>", "<Des> </Des>", "<Alarm>下<Des>标签内容为空!"},
                       {"<ID>a10</ID>", "<ID>0810</ID>", "报警编码重复定义，请检查配置文件"},
                       {"Power lost", "\xFF", "invalid UTF-8 text at byte 0"},
                   },
                   model::LoadAlarmText);
    for (const char* text : {"", "<!-- no root element -->"}) {
        std::string e;
        EXPECT_EQ(model::LoadAlarmText(text, e), 0);
        EXPECT_EQ(e, "Failed to load AlarmXML!");
    }
}

namespace {

const std::string kTrace = R"(<Trace>
  <Datas>
    <Data><Name>None</Name><Address>0</Address><DataType>0</DataType><Unit/><Compute>1</Compute><Role>0</Role></Data>
    <Data><Name>Motor speed</Name><Address>01</Address><DataType>0</DataType><Unit>min-1</Unit><Compute>10001</Compute><Role>0</Role></Data>
    <Data><Name>Speed again</Name><Address>1</Address><DataType>1</DataType><Unit>rpm</Unit><Compute>2.5</Compute><Role>1</Role></Data>
  </Datas>
  <IOs>
    <IO><IOName>None</IOName><IOAddress>0</IOAddress><Role>0</Role></IO>
    <IO><IOName>/S-ON</IOName><IOAddress>1A</IOAddress><Role>2</Role></IO>
  </IOs>
</Trace>)";

} // namespace

TEST_F(Loaders, TraceFile) {
    std::string err;
    ASSERT_EQ(model::LoadTraceText(kTrace, err), 1) << err;
    const CDataFeedbackManager* m = CDataFeedbackManager::GetInstance();
    ASSERT_EQ(m->m_vecDataFeedbacks.size(), 3u);
    EXPECT_EQ(m->m_vecDataFeedbacks[0].Unit, "");
    EXPECT_EQ(m->m_vecDataFeedbacks[2].Compute, 2.0);
    EXPECT_EQ(m->m_vecDataFeedbacks[1].Compute, 10001.0);
    ASSERT_EQ(m->m_mapDataFeedbacks.size(), 2u);
    EXPECT_EQ(m->m_mapDataFeedbacks.at(1).Name, "Motor speed"); // the first of an address stays
    ASSERT_EQ(m->m_vecIOFeedbacks.size(), 2u);
    EXPECT_EQ(m->m_mapIOFeedbacks.at(0x1A).IOName, "/S-ON");
    EXPECT_EQ(m->m_mapIOFeedbacks.at(0x1A).Role, 2);

    model::DeleteDefinitionManagers();
    ASSERT_EQ(
        model::LoadTraceText(
            "<Trace><IOs><IO><IOName>a</IOName><IOAddress>5</IOAddress><Role>0</Role></IO></IOs></Trace>",
            err),
        1);
    EXPECT_TRUE(CDataFeedbackManager::GetInstance()->m_vecDataFeedbacks.empty());
    EXPECT_EQ(model::LoadTraceText("<!-- no root element -->", err), 0);
    EXPECT_EQ(err, "Failed to load TraceXML!");
    model::DeleteDefinitionManagers();
    ASSERT_EQ(model::LoadTraceText("<Trace/>", err), 1);
    EXPECT_TRUE(CDataFeedbackManager::GetInstance()->m_vecIOFeedbacks.empty());

    const std::string speed = "<Name>Motor "
                              "speed</Name><Address>01</Address><DataType>0</DataType><Unit>min-1</"
                              "Unit><Compute>10001</Compute><Role>0</Role>";
    const std::string son = "<IOName>/S-ON</IOName><IOAddress>1A</IOAddress><Role>2</Role>";
    ExpectMessages(
        kTrace,
        {
            {"</Trace>", "", "Failed to load TraceXML!"},
            {"<Name>Motor speed</Name>", "", "未找到反馈数据<Name>标签!"},
            {"<Name>Motor speed</Name>", "<Name/>", "未找到反馈数据<Name>内容为空!"},
            {"<Address>01</Address>", "", "未找到反馈数据<Address>标签!"},
            {"<Address>01</Address>", "<Address> </Address>", "未找到反馈数据<Address>内容为空!"},
            {"<Address>01</Address>", "<Address>0x1</Address>",
             "hexadecimal text \"0x1\" has an invalid character"},
            {speed, "<Name>a</Name><Address>1</Address><Unit/><Compute>1</Compute><Role>0</Role>",
             "未找到反馈数据<DataType>标签!"},
            {speed, "<Name>a</Name><Address>1</Address><DataType/>", "未找到反馈数据<DataType>内容为空!"},
            {"<Unit>min-1</Unit>", "", "未找到反馈数据<Unit>标签!"},
            {"<Compute>10001</Compute>", "", "未找到反馈数据<Compute>标签!"},
            {"<Compute>10001</Compute>", "<Compute/>", "未找到反馈数据<Compute>内容为空!"},
            {"<Compute>10001</Compute><Role>0</Role>", "<Compute>1</Compute>", "未找到反馈数据<Role>标签!"},
            {"<Compute>10001</Compute><Role>0</Role>", "<Compute>1</Compute><Role/>",
             "未找到反馈数据<Role>内容为空!"},
            {son, "<IOAddress>1</IOAddress><Role>0</Role>", "未找到反馈IO数据<IOName>标签!"},
            {son, "<IOName/><IOAddress>1</IOAddress>", "未找到反馈IO数据<IOName>内容为空!"},
            {son, "<IOName>a</IOName><Role>0</Role>", "未找到反馈IO数据<IOAddress>标签!"},
            {son, "<IOName>a</IOName><IOAddress/>", "未找到反馈IO数据<IOAddress>内容为空!"},
            {son, "<IOName>a</IOName><IOAddress>2</IOAddress>", "未找到反馈IO数据<Role>标签!"},
            {son, "<IOName>a</IOName><IOAddress>2</IOAddress><Role> </Role>",
             "未找到反馈IO数据<Role>内容为空!"},
        },
        model::LoadTraceText);
}

namespace {

const std::string kStatus = R"(<Status>
  <Data><Address>E110</Address><DataLen>4</DataLen><DataType>3</DataType><ShowType>10</ShowType><StartBit>16</StartBit><BitLen>1</BitLen><Name>Servo ON</Name><SignalName>/S-ON</SignalName><Unit>-</Unit></Data>
  <Data><Address>E110</Address><DataLen>2</DataLen><DataType>1</DataType><ShowType>2</ShowType><StartBit>0</StartBit><BitLen>16</BitLen><Name>Status bits</Name></Data>
  <Data><Address>E004</Address><DataLen>4</DataLen><DataType>4</DataType><ShowType>10</ShowType><StartBit>0</StartBit><BitLen>32</BitLen><Name>Deviation</Name><SignalName/></Data>
  <Data><Address>E112</Address><DataLen>2</DataLen><DataType>1</DataType><ShowType>10</ShowType><StartBit>3</StartBit><BitLen>0</BitLen><Name>One bit</Name></Data>
</Status>)";

} // namespace

TEST_F(Loaders, MonitorFiles) {
    std::string err;
    ASSERT_EQ(model::LoadMonitorText(model::MonitorView::Motion, kStatus, err), 1) << err;
    ASSERT_EQ(model::LoadMonitorText(model::MonitorView::Output, "<Output/>", err), 1) << err;
    const CMainSampleDataManager* m = CMainSampleDataManager::GetInstance();
    EXPECT_TRUE(m->m_status.m_vecItems.empty());
    EXPECT_TRUE(m->m_output.m_vecItems.empty());
    const CSampleDataToControlBMap& set = m->m_motion;
    ASSERT_EQ(set.m_vecItems.size(), 4u);
    EXPECT_EQ(set.m_vecItems[0].Address, 0xE110);
    EXPECT_EQ(set.m_vecItems[0].StartBit, 16);
    EXPECT_EQ(set.m_vecItems[0].SignalName, "/S-ON");
    EXPECT_EQ(set.m_vecItems[0].Unit, "-");
    EXPECT_EQ(set.m_vecItems[1].DataLen, 2);
    EXPECT_EQ(set.m_vecItems[1].SignalName, "");
    EXPECT_EQ(set.m_vecItems[1].Unit, "");
    EXPECT_EQ(set.m_vecItems[2].DataType, 4);
    EXPECT_EQ(set.m_vecItems[3].BitLen, 1); // a length of 0 is one bit
    ASSERT_EQ(set.m_mapAddress.size(), 3u);
    EXPECT_EQ(set.m_mapAddress.at(0xE110).DataLen, 4); // the first item of an address decides
    EXPECT_EQ(set.m_mapAddress.at(0xE110).DataType, 3);
    EXPECT_EQ(set.m_mapAddress.at(0xE004).Address, 0xE004);

    const struct {
        model::MonitorView view;
        const char* tag;
        const char* loadFailed;
        const char* noRoot;
    } views[] = {
        {model::MonitorView::Status, "Status", "Failed to load StatusXML!", "Failed to load StatusXML!"},
        {model::MonitorView::Motion, "Motion", "Failed to load MotionXML!", "Failed to load MotionXML!"},
        {model::MonitorView::Input, "Input", "Failed to load InputXML!",
         "Failed to load InputXMLDoc根节点失败!"},
        {model::MonitorView::Output, "Output", "Failed to load OutputXML!", "Failed to load OutputXML!"},
    };
    const std::string first =
        "<Address>E110</Address><DataLen>4</DataLen><DataType>3</DataType><ShowType>10</"
        "ShowType><StartBit>16</StartBit><BitLen>1</BitLen><Name>Servo ON</Name>";
    for (const auto& v : views) {
        SCOPED_TRACE(v.tag);
        const std::string tag = std::string("<") + v.tag + "><Data>下";
        std::vector<Broken> cases = {
            {"</Status>", "", v.loadFailed},
            {"<Address>E110</Address><DataLen>4", "<DataLen>4", "未找到" + tag + "<Address>标签!"},
            {"<Address>E110</Address><DataLen>4", "<Address/><DataLen>4", tag + "<Address>标签内容为空!"},
            {"<Address>E110</Address><DataLen>4", "<Address>E1100000F</Address><DataLen>4",
             "hexadecimal text \"E1100000F\" is longer than 32 bits"},
            {"<DataLen>4</DataLen><DataType>3", "<DataType>3", "未找到" + tag + "<DataLen>标签!"},
            {"<DataLen>4</DataLen><DataType>3", "<DataLen/><DataType>3", tag + "<DataLen>标签内容为空!"},
            {"<DataType>3</DataType>", "", "未找到" + tag + "<DataType>标签!"},
            {"<DataType>3</DataType>", "<DataType> </DataType>", tag + "<DataType>标签内容为空!"},
            {"<ShowType>10</ShowType><StartBit>16", "<StartBit>16", "未找到" + tag + "<ShowType>标签!"},
            {"<ShowType>10</ShowType><StartBit>16", "<ShowType/><StartBit>16",
             tag + "<ShowType>标签内容为空!"},
            // Lengths, types and forms the views cannot read or show, named with the item.
            {"<DataLen>4</DataLen><DataType>3", "<DataLen>3</DataLen><DataType>3",
             "监视定义文件<" + std::string(v.tag) + ">中0xE110项Servo ON的<DataLen>为3，应为2或4! (<" +
                 v.tag + ">: the " + v.tag + " item 0xE110 \"Servo ON\" has DataLen 3; 2 or 4 expected)"},
            {"<DataLen>4</DataLen><DataType>3", "<DataLen>2</DataLen><DataType>3",
             "监视定义文件<" + std::string(v.tag) + ">中0xE110项Servo ON的<DataType>为3，应为1或2! (<" +
                 v.tag + ">: the " + v.tag +
                 " item 0xE110 \"Servo ON\" has DataType 3; 1 or 2 with DataLen 2 expected)"},
            {"<DataType>3</DataType>", "<DataType>0</DataType>",
             "监视定义文件<" + std::string(v.tag) + ">中0xE110项Servo ON的<DataType>为0，应为3或4! (<" +
                 v.tag + ">: the " + v.tag +
                 " item 0xE110 \"Servo ON\" has DataType 0; 3 or 4 with DataLen 4 expected)"},
            {"<ShowType>10</ShowType>", "<ShowType>8</ShowType>",
             "监视定义文件<" + std::string(v.tag) + ">中0xE110项Servo ON的<ShowType>为8，应为2、10或16! (<" +
                 v.tag + ">: the " + v.tag +
                 " item 0xE110 \"Servo ON\" has ShowType 8; 2, 10 or 16 expected)"},
            {"<StartBit>16</StartBit>", "", "未找到" + tag + "<StartBit>标签!"},
            {"<StartBit>16</StartBit>", "<StartBit/>", tag + "<StartBit>标签内容为空!"},
            {"<StartBit>16</StartBit>", "<StartBit>64</StartBit>",
             tag + "<StartBit>标签的值64超出范围0～63!"},
            {"<StartBit>16</StartBit>", "<StartBit>-1</StartBit>",
             tag + "<StartBit>标签的值-1超出范围0～63!"},
            {"<BitLen>1</BitLen><Name>Servo", "<Name>Servo", "未找到" + tag + "<BitLen>标签!"},
            {"<BitLen>1</BitLen><Name>Servo", "<BitLen/><Name>Servo", tag + "<BitLen>标签内容为空!"},
            {"<BitLen>1</BitLen><Name>Servo", "<BitLen>-1</BitLen><Name>Servo",
             tag + "<BitLen>标签的值-1超出范围0～64!"},
            {"<BitLen>1</BitLen><Name>Servo", "<BitLen>65</BitLen><Name>Servo",
             tag + "<BitLen>标签的值65超出范围0～64!"},
            {"<Name>Servo ON</Name>", "", "未找到" + tag + "<Name>标签!"},
            {"<Name>Servo ON</Name>", "<Name/>", tag + "<Name>标签内容为空!"},
            {first, first + "<Unit>\x80</Unit>", "invalid UTF-8 text at byte 0"},
        };
        ExpectMessages(kStatus, cases, [&](const std::string& text, std::string& e) {
            return model::LoadMonitorText(v.view, text, e);
        });
        std::string e;
        EXPECT_EQ(model::LoadMonitorText(v.view, "<?xml version=\"1.0\"?><!-- no root element -->", e), 0);
        EXPECT_EQ(e, v.noRoot);
    }
}

TEST_F(Loaders, StoredFilesAreReadInMemoryAndProblemsNamed) {
    const auto exeDir =
        std::filesystem::temp_directory_path() / ("lumeto_defs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(exeDir / "Database");
    auto store = [&](const std::string& name, std::string clear) {
        model::ScrambleDefinitionBytes(clear);
        std::ofstream(exeDir / "Database" / name, std::ios::binary) << clear;
    };
    const std::string dir = exeDir.string();
    store("alarm.dat", kAlarms);
    store("para.dat", kParameters);
    std::string scrambled = kAlarms;
    model::ScrambleDefinitionBytes(scrambled);
    EXPECT_EQ(scrambled.find("<Alarm>"), std::string::npos);

    std::string err;
    EXPECT_EQ(model::LoadAlarmXml(dir, "alarm.dat", err), 1) << err;
    EXPECT_EQ(model::LoadParameterXml(dir, "para.dat", err), 1) << err;
    EXPECT_EQ(CVemraAlarmManager::GetInstance()->m_mapAlarms.size(), 2u);
    EXPECT_EQ(CKorvexParaManger::GetInstance()->m_vecParas.size(), 3u);
    // A parameter the registers cannot take is refused with the file's name.
    store("badlen.dat",
          Replace(kParameters, "<ParameterLen>4</ParameterLen>", "<ParameterLen>6</ParameterLen>"));
    EXPECT_EQ(model::LoadParameterXml(dir, "badlen.dat", err), 0);
    EXPECT_EQ(err,
              "参数定义文件badlen.dat中参数Pn020的<ParameterLen>不是2或4! (badlen.dat: parameter Pn020 has "
              "a ParameterLen other than 2 or 4)");

    // A missing file, and an empty name (which leaves the folder itself), name what could not be read.
    const std::string missing = model::DefinitionFilePath(dir, "nothere.dat");
    EXPECT_EQ(model::LoadTraceXml(dir, "nothere.dat", err), 0);
    EXPECT_EQ(err, "Parameter manager creation failed: cannot open \"" + missing + "\"");
    EXPECT_EQ(model::LoadMonitorXml(model::MonitorView::Status, dir, "", err), 0);
    EXPECT_EQ(err, "Parameter manager creation failed: cannot open \"" + model::DefinitionFilePath(dir, "") +
                       "\"");

    // A truncated or empty stored file descrambles to broken XML: a message, no crash.
    std::string cut = kParameters.substr(0, kParameters.size() / 2);
    store("cut.dat", cut);
    store("empty.dat", "");
    model::DeleteDefinitionManagers();
    EXPECT_EQ(model::LoadParameterXml(dir, "cut.dat", err), 0);
    EXPECT_EQ(err, "Failed to load ParameterXML!");
    EXPECT_EQ(model::LoadParameterXml(dir, "empty.dat", err), 0);
    EXPECT_EQ(err, "Failed to load ParameterXML!");
    EXPECT_EQ(model::LoadAlarmXml(dir, "cut.dat", err), 0);
    EXPECT_EQ(err, "Failed to load AlarmXML!");
    EXPECT_EQ(model::LoadMonitorXml(model::MonitorView::Input, dir, "empty.dat", err), 0);
    EXPECT_EQ(err, "Failed to load InputXML!");
    // A monitor item the view cannot read is named with its file.
    store("badtype.dat", Replace(kStatus, "<DataType>4</DataType>", "<DataType>1</DataType>"));
    EXPECT_EQ(model::LoadMonitorXml(model::MonitorView::Motion, dir, "badtype.dat", err), 0);
    EXPECT_EQ(err,
              "监视定义文件badtype.dat中0xE004项Deviation的<DataType>为1，应为3或4! (badtype.dat: the Motion "
              "item 0xE004 \"Deviation\" has DataType 1; 3 or 4 with DataLen 4 expected)");

    // The clear text never touches the disk: the folders hold only what the test put there.
    for (const auto& e : std::filesystem::recursive_directory_iterator(exeDir))
        EXPECT_NE(e.path().filename(), "Temp.tmp");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "Temp.tmp"));
    std::filesystem::remove_all(exeDir);
}

TEST_F(Loaders, LoadingAllStopsAtTheFirstFailureAndDropsTheManagers) {
    const auto exeDir = std::filesystem::temp_directory_path() / ("lumeto_all_" + std::to_string(::getpid()));
    std::filesystem::create_directories(exeDir / "Database");
    auto store = [&](const std::string& name, std::string clear) {
        model::ScrambleDefinitionBytes(clear);
        std::ofstream(exeDir / "Database" / name, std::ios::binary) << clear;
    };
    store("p", kParameters);
    store("t", kTrace);
    store("s", kStatus);
    store("a", kAlarms);
    // Config.xml names a file in a subfolder with the original's separator.
    std::filesystem::create_directories(exeDir / "Database" / "CN");
    store("CN/p", kParameters);
    model::DefinitionFileNames names;
    names.parameterFile = "CN\\p";
    names.traceFile = "t";
    names.statusFile = names.motionFile = names.inputFile = names.outputFile = "s";
    names.alarmFile = "a";
    std::string err;
    ASSERT_EQ(model::LoadDefinitionFiles(exeDir.string(), names, err), 1) << err;
    EXPECT_NE(CKorvexParaManger::GetInstance(), nullptr);
    EXPECT_NE(CVemraAlarmManager::GetInstance(), nullptr);
    EXPECT_NE(CDataFeedbackManager::GetInstance(), nullptr);
    ASSERT_NE(CMainSampleDataManager::GetInstance(), nullptr);
    EXPECT_EQ(CMainSampleDataManager::GetInstance()->m_output.m_vecItems.size(), 4u);

    model::DeleteDefinitionManagers();
    names.inputFile = "a"; // an alarm file is no monitor file: its root has no <Data>, so it loads empty
    names.outputFile = "";
    ASSERT_EQ(model::LoadDefinitionFiles(exeDir.string(), names, err), 0);
    EXPECT_NE(err.find("Parameter manager creation failed"), std::string::npos);
    EXPECT_EQ(CKorvexParaManger::GetInstance(), nullptr);
    EXPECT_EQ(CVemraAlarmManager::GetInstance(), nullptr);
    EXPECT_EQ(CDataFeedbackManager::GetInstance(), nullptr);
    EXPECT_EQ(CMainSampleDataManager::GetInstance(), nullptr);
    std::filesystem::remove_all(exeDir);
}
