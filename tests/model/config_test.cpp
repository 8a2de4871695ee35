// "Config.xml": which definition files a drive type and language use.

#include "model/ConfigXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

const char* const kSections[] = {"Parameter", "Trace", "ALarm", "Status", "Motion", "Input", "Output"};

std::string Entry(const char* id, const std::string& prefix) {
    return std::string("<ServoType id=\"") + id + "\"><File lan=\"Chinese\">" + prefix +
           "_cn</File><File lan=\"English\">" + prefix + "_en</File></ServoType>";
}

// A configuration for drive 257 in both languages; `inner` replaces a section's content, `drop` leaves
// an element out.
std::string Config(const std::map<std::string, std::string>& inner = {}, const std::string& drop = "",
                   const std::string& language = "<Language>English</Language>",
                   const std::string& realtime = "<RealTime><FileDir>RT</FileDir></RealTime>") {
    std::string xml = "<Config>" + language;
    for (const char* s : kSections) {
        if (drop == s)
            continue;
        auto it = inner.find(s);
        xml +=
            std::string("<") + s + ">" + (it != inner.end() ? it->second : Entry("257", s)) + "</" + s + ">";
    }
    if (drop != "RealTime")
        xml += realtime;
    return xml + "</Config>";
}

struct Result {
    int rc;
    std::string err;
    model::DefinitionFileNames names;
};

Result Read(const std::string& xml, const std::string& language = "", int servoId = 257) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    Result r;
    r.rc = model::ReadConfigDocument(doc, language, servoId, r.names, r.err);
    return r;
}

} // namespace

TEST(Config, SelectsTheFilesOfTheDriveTypeAndLanguage) {
    Result r = Read(Config(), "Chinese");
    ASSERT_EQ(r.rc, 1) << r.err;
    EXPECT_EQ(r.names.language, "Chinese");
    EXPECT_EQ(r.names.parameterFile, "Parameter_cn");
    EXPECT_EQ(r.names.traceFile, "Trace_cn");
    EXPECT_EQ(r.names.alarmFile, "ALarm_cn");
    EXPECT_EQ(r.names.statusFile, "Status_cn");
    EXPECT_EQ(r.names.motionFile, "Motion_cn");
    EXPECT_EQ(r.names.inputFile, "Input_cn");
    EXPECT_EQ(r.names.outputFile, "Output_cn");
    EXPECT_EQ(r.names.realtimeDir, "RT");

    // Without a language argument the file's <Language> decides.
    r = Read(Config());
    ASSERT_EQ(r.rc, 1);
    EXPECT_EQ(r.names.language, "English");
    EXPECT_EQ(r.names.alarmFile, "ALarm_en");
}

TEST(Config, EntryAndItemRules) {
    const struct {
        const char* name;
        std::string section;
        std::string content;
        int servoId;
        std::string expectedFile; // of the section
    } cases[] = {
        {"other model codes only", "Motion", Entry("258", "X") + Entry("1", "Y"), 257, ""},
        {"the last matching entry wins", "Trace", Entry("257", "First") + Entry("257", "Second"), 257,
         "Second_en"},
        {"an entry without the language keeps the earlier match", "Trace",
         Entry("257", "First") + "<ServoType id=\"257\"><File lan=\"Chinese\">cn</File></ServoType>", 257,
         "First_en"},
        {"0x prefix reads as 0 and does not match 257", "Status", Entry("0x0101", "Hex"), 257, ""},
        {"0x prefix matches model code 0", "Status", Entry("0x0101", "Hex"), 0, "Hex_en"},
        {"leading digits decide", "Status", Entry(" 257abc", "Digits"), 257, "Digits_en"},
        {"other language first, then ours; a third item without lan is never examined", "Input",
         "<ServoType id=\"257\"><File lan=\"Chinese\">cn</File><File lan=\"English\">en</File><File>x</File>"
         "</ServoType>",
         257, "en"},
        {"any element after the first <File> is an item", "Input",
         "<ServoType id=\"257\"><File lan=\"Chinese\">cn</File><Other "
         "lan=\"English\">other</Other></ServoType>",
         257, "other"},
        {"a monitor section without entries", "Output", "", 257, ""},
        {"a monitor section with unrelated children only", "Status", "<Note>x</Note>", 257, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Read(Config({{c.section, c.content}}), "English", c.servoId);
        ASSERT_EQ(r.rc, 1) << r.err;
        const std::map<std::string, std::string> files = {{"Trace", r.names.traceFile},
                                                          {"Status", r.names.statusFile},
                                                          {"Motion", r.names.motionFile},
                                                          {"Input", r.names.inputFile},
                                                          {"Output", r.names.outputFile}};
        EXPECT_EQ(files.at(c.section), c.expectedFile);
    }
}

TEST(Config, FileNamesStayWhenNothingMatches) {
    tinyxml2::XMLDocument doc;
    doc.Parse(Config({{"Status", Entry("9", "Nine")}}).c_str());
    model::DefinitionFileNames names;
    names.statusFile = "kept";
    std::string err;
    ASSERT_EQ(model::ReadConfigDocument(doc, "English", 257, names, err), 1);
    EXPECT_EQ(names.statusFile, "kept");
}

TEST(Config, EachProblemHasItsMessage) {
    const std::string noId = "<ServoType><File lan=\"English\">x</File></ServoType>";
    const std::string noLan = "<ServoType id=\"257\"><File>x</File></ServoType>";
    const std::string noText = "<ServoType id=\"257\"><File lan=\"English\">  </File></ServoType>";
    const struct {
        std::string xml;
        std::string language;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!-- nothing -->", "", "未找到Config.xml文件根节点标签<Config>!"},
        {Config({}, "", ""), "English", "未找到Config.xml文件<Language>标签!"},
        {Config({}, "", "<Language> \n</Language>"), "English", "Config.xml文件<Language>标签内容为空!"},
        {Config({}, "", "<Language/>"), "", "Config.xml文件<Language>标签内容为空!"},
        {Config({}, "Parameter"), "", "未找到Config.xml文件<Parameter>标签!"},
        {Config({}, "Trace"), "", "未找到Config.xml文件<Trace>标签!"},
        {Config({}, "ALarm"), "", "未找到Config.xml文件<ALarm>标签!"},
        {Config({}, "Status"), "", "未找到Config.xml文件<Status>标签!"},
        {Config({}, "Motion"), "", "未找到Config.xml文件<Motion>标签!"},
        {Config({}, "Input"), "", "未找到Config.xml文件<Input>标签!"},
        {Config({}, "Output"), "", "未找到Config.xml文件<Output>标签!"},
        {Config({}, "RealTime"), "", "未找到Config.xml文件<Realtime>标签!"},
        {Config({}, "", "<Language>English</Language>", "<RealTime/>"), "",
         "未找到Config.xml文件<FileDir>标签!"},
        {Config({}, "", "<Language>English</Language>", "<RealTime><FileDir/></RealTime>"), "",
         "Config.xml文件<FileDir>标签文本为空!"},
        {Config({{"Parameter", ""}}), "", "Config.xml文件<Parameter>标签下<ServoType>标签内容为空!"},
        {Config({{"Trace", "<Note/>"}}), "", "Config.xml文件<Trace>标签下<ServoType>标签内容为空!"},
        {Config({{"ALarm", ""}}), "", "Config.xml文件<ALarm>标签下<ServoType>标签内容为空!"},
        {Config({{"Parameter", noId}}), "", "Config.xml文件<Parameter>标签下<ServoType>标签属性id内容为空!"},
        {Config({{"ALarm", noId}}), "", "Config.xml文件<Alarm>标签下<ServoType>标签属性id内容为空!"},
        {Config({{"Output", Entry("1", "x") + noId}}), "",
         "Config.xml文件<Output>标签下<ServoType>标签属性id内容为空!"},
        {Config({{"Trace", noLan}}), "", "Config.xml文件<Trace><ServoType><File>标签属性lan内容为空!"},
        {Config({{"ALarm", noLan}}), "", "Config.xml文件<ALarm><ServoType><File>标签属性lan内容为空!"},
        {Config({{"Motion", noLan}}), "", "Config.xml文件<Motion><ServoType><File>标签属性lan内容为空!"},
        {Config({{"Parameter", noText}}), "", "Config.xml文件<Parameter>标签下<File>标签内容为空!"},
        {Config({{"Status", noText}}), "", "Config.xml文件<Status>标签下<File>标签内容为空!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Result r = Read(c.xml, c.language);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, c.message);
    }
    // Every entry is examined, so one without id fails even after entries for other model codes.
    Result r = Read(Config({{"Input", Entry("3", "x") + "<ServoType/>"}}));
    EXPECT_EQ(r.err, "Config.xml文件<Input>标签下<ServoType>标签属性id内容为空!");
}

TEST(Config, MissingOrBrokenFileIsNamed) {
    const auto dir = std::filesystem::temp_directory_path() / ("lumeto_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Config.xml").string();
    tinyxml2::XMLDocument doc;
    model::DefinitionFileNames names;
    std::string err;
    EXPECT_EQ(model::LoadConfigXml(doc, path, "English", 257, names, err), 0);
    EXPECT_EQ(err, "Failed to load Config.xml: cannot open \"" + path + "\"");

    std::ofstream(path) << "<Config><Language>English</Language>\n<Parameter>";
    EXPECT_EQ(model::LoadConfigXml(doc, path, "English", 257, names, err), 0);
    EXPECT_NE(err.find("Failed to load Config.xml: \"" + path + "\" is not well-formed XML (line"),
              std::string::npos)
        << err;

    std::ofstream(path) << Config();
    EXPECT_EQ(model::LoadConfigXml(doc, path, "", 257, names, err), 1) << err;
    EXPECT_EQ(names.parameterFile, "Parameter_en");
    std::filesystem::remove_all(dir);
}
