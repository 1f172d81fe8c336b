// Layout of the result database: the CREATE TABLE statements the record sets issue, and the
// tables that only come with the template database (the port error template, the latency
// snapshot stray frames, the voice-quality results and the tracker tables in the layout the
// upgrade gives them).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tbx::db {

// Neighbouring literals join into one statement, and a comma ends it. The array size must equal
// the number of statements: with too many the build fails, with too few the rest are empty texts
// that would still be executed. Each statement starts with "CREATE TABLE " and the bracketed table
// name followed by one blank, which TemplateStatement relies on to recognise it. The order matters
// for the first entry, as a test takes [tblFrameLoss] by index 0. TEXT without a length gives a
// column of size 255, and [No] in [tblSnapshotLatency] is a plain LONG that the writer must fill,
// not a counter.
inline constexpr std::array<std::string_view, 18> kResultTableStatements{
    "CREATE TABLE [tblFrameLoss] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] TEXT(12),[LostFrames] "
    "DOUBLE,[Lost (%)] DOUBLE,[OutOfSequence] DOUBLE,[InSequence] DOUBLE,[Txfps] DOUBLE,[Txbps] "
    "DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );",
    "CREATE TABLE [tblFrameLossRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12) );",
    "CREATE TABLE [tblLatency] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] "
    "DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE );",
    "CREATE TABLE [tblLatencyRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "LONG,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] TEXT(16),[DestIP]  "
    " TEXT(16),[RxFrames] TEXT(12),[MinLatency] DOUBLE,[AveLatency] DOUBLE,[MaxLatency] "
    "DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] DOUBLE,[SFMaxLatency] DOUBLE );",
    "CREATE TABLE [tblLatencyOverTime] ([No] AUTOINCREMENT,[ID] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[Delta] DOUBLE,[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE);",
    "CREATE TABLE [tblLatencyOverTimeRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] "
    "DATETIME,[PortName] TEXT(128),[Delta] TEXT(12),[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE );",
    "CREATE TABLE [tblJitter] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[StdDeviation] DOUBLE,[TxFrames] TEXT(12),[RxFrames] "
    "TEXT(12),[History_1] TEXT(12),[History_2] TEXT(12),[History_3] TEXT(12),[History_4] "
    "TEXT(12),[History_5] TEXT(12),[History_6] TEXT(12),[History_7] TEXT(12),[History_8] "
    "TEXT(12),[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );",
    "CREATE TABLE [tblJitterRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12),[StdDeviation] DOUBLE,[History_1] "
    "LONG,[History_2] LONG,[History_3] LONG,[History_4] LONG,[History_5] LONG,[History_6] "
    "LONG,[History_7] LONG,[History_8] LONG );",
    "CREATE TABLE [tblJumbo] ( [No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] TEXT(12),[RxFrames] TEXT(12),[LostFrames] "
    "TEXT(12),[StdDeviation] DOUBLE,[SFStdDeviation] DOUBLE,[MinLatency] DOUBLE,[AveLatency] "
    "DOUBLE,[MaxLatency] DOUBLE,[InSequence] DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] "
    "DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE,[OutOfSequence] DOUBLE );",
    "CREATE TABLE [tblJumboRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12),[StdDeviation] DOUBLE,[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE );",
    "CREATE TABLE [PacketRate] ([TestID] SHORT,[Iteration] LONG,[Elapse] LONG,[PortID] "
    "SHORT,[TxRate] DOUBLE,[RxRate] DOUBLE );",
    "CREATE TABLE [PacketRateTimeMark] ([TestID] SHORT,[Iteration] LONG,[Time] "
    "DATETIME,[FrameSize] SHORT );",
    "CREATE TABLE [PortProperties] ([TestID] SHORT,[PortID] SHORT,[PortName] TEXT(50) );",
    "CREATE TABLE [tblThroughput] ( [No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT,[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] TEXT,[RxFrames] TEXT,[LostFrames] "
    "TEXT,[Lost (%)] DOUBLE,[Throughput] DOUBLE,[FrameRate] DOUBLE,[BitRate] DOUBLE,[Txfps] "
    "DOUBLE,[Txbps] DOUBLE,[RxbpsL2] DOUBLE )",
    "CREATE TABLE [tblThroughputRogue] ( [No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT,[FlowName] TEXT,[SourceIP] TEXT,[DestIP] "
    "TEXT,[RxFrames] TEXT  )",
    "CREATE TABLE [tblSnapshot] ([No] AUTOINCREMENT,[ID] LONG,[Name] TEXT,[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE );",
    "CREATE TABLE [tblSnapshotLatency] ([No] LONG,[FrameID] LONG,[Latency] DOUBLE );",
    "CREATE TABLE [tblVoIPRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12),[StdDeviation] DOUBLE,[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE );",
};

// buildResultTemplate runs these after kResultTableStatements and exactly as written, without
// TemplateStatement, so a column type is changed here directly. No table name may occur in both
// lists, because creating an existing table is an error. The tracker tables differ from the others
// in more than name: their counter [No] comes last instead of first, and their frame counts are
// DOUBLE where the other tables hold them as TEXT. [tblTrackerPorts] has to stay in this list as
// long as kTemplateDefaults names it.
inline constexpr std::array<std::string_view, 6> kTemplateOnlyStatements{
    "CREATE TABLE [tblPortErrors] ([No] AUTOINCREMENT,[ID] LONG,[Test Type] LONG,[Time] "
    "DATETIME,[Port Name] TEXT(255),[Error Type] TEXT(255),[Error Count] LONG );",
    "CREATE TABLE [tblSnapshotRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[FrameSize] "
    "LONG,[Load] DOUBLE,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] TEXT(16),[DestIP] "
    "TEXT(16),[RxFrames] TEXT(12),[DeltaID] LONG );",
    "CREATE TABLE [tblVoIP] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(255),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] TEXT(255),[RxFrames] "
    "TEXT(255),[LostFrames] TEXT(255),[StdDeviation] DOUBLE,[PCLost] DOUBLE,[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[MinPSQM] DOUBLE,[AvePSQM] DOUBLE,[MaxPSQM] "
    "DOUBLE,[PSQMStd] DOUBLE );",
    "CREATE TABLE [tblTrackerFlows] ([ID] LONG,[Name] TEXT(128),[Time] DATETIME,[Type] "
    "BYTE,[FrameSize] LONG,[Load] SINGLE,[TrackValue] LONG,[TxFrames] DOUBLE,[TxRate] "
    "SINGLE,[RxFrames] DOUBLE,[RxRate] SINGLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] "
    "DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE,[No] AUTOINCREMENT );",
    "CREATE TABLE [tblTrackerPorts] ([ID] LONG,[Name] TEXT(128),[Time] DATETIME,[Type] "
    "BYTE,[TrackValue] LONG,[RxFrames] DOUBLE,[RxRate] SINGLE,[Rxfps] DOUBLE,[TxFrames] "
    "DOUBLE,[TxRate] SINGLE,[Txfps] DOUBLE,[No] AUTOINCREMENT );",
    "CREATE TABLE [tblTrackerRogue] ([ID] LONG,[Time] DATETIME,[Load] SINGLE,[FrameSize] "
    "LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] TEXT(50),[DestIP] "
    "TEXT(50),[RxFrames] DOUBLE,[TrackValue] LONG,[No] AUTOINCREMENT );",
};

// Column defaults of the template, as the upgrade sets them on the tracker ports table.
struct TemplateDefault {
    // Written without brackets, unlike TemplateColumnType::table, because it is passed to
    // setColumnDefault as a name and not searched for in a statement.
    std::string_view table;
    std::string_view column;
    // One type serves DOUBLE and SINGLE columns alike; -1 is exact in both.
    double value;
};

// A row inserted without these columns gets -1 instead of null, which no real frame count or rate
// can be, so a missing transmit value stays distinct from a measured 0. The receive columns of the
// same table get no default here. Each column must exist in the finished table, so renaming one in
// kTemplateOnlyStatements means renaming it here too.
inline constexpr std::array<TemplateDefault, 3> kTemplateDefaults{
    TemplateDefault{"tblTrackerPorts", "TxFrames", -1},
    TemplateDefault{"tblTrackerPorts", "TxRate", -1},
    TemplateDefault{"tblTrackerPorts", "Txfps", -1},
};

// Columns whose type the template gives differently from the table's own statement: the load
// of these tables keeps its fraction (37.5 % stays 37.5) although the statement says LONG.
struct TemplateColumnType {
    // The brackets belong to the value: TemplateStatement puts it between "CREATE TABLE " and a
    // blank and compares the start of the statement with that.
    std::string_view table;    // "[tblFrameLoss]" as the statement names it
    // Must match the statement letter for letter, with a single blank before the type. If it is
    // not found, the statement runs unchanged and no error is raised.
    std::string_view column;   // the column with its statement type
    // Takes the place of the whole matched text, so it has to repeat the column name along with
    // the new type.
    std::string_view replaced; // the column with the template's type
};

// These are the shared statements that declare [Load] as LONG; the others that have the column
// already say DOUBLE. For [tblFrameLoss], "[FrameSize] LONG,[Load] LONG,[TxFrames]" becomes
// "[FrameSize] LONG,[Load] DOUBLE,[TxFrames]", and the frame size keeps its type because the
// column name is part of the search. In a table made from the plain statement a load of 37.5 would
// be rounded to 38 on writing.
inline constexpr std::array<TemplateColumnType, 3> kTemplateColumnTypes{
    TemplateColumnType{"[tblFrameLoss]", "[Load] LONG", "[Load] DOUBLE"},
    TemplateColumnType{"[tblLatency]", "[Load] LONG", "[Load] DOUBLE"},
    TemplateColumnType{"[tblLatencyRogue]", "[Load] LONG", "[Load] DOUBLE"},
};

// A statement of kResultTableStatements as the template runs it.
std::string TemplateStatement(std::string_view statement);

// Creates the template result database at `path` (the file must not exist).
void buildResultTemplate(const std::string& path);

} // namespace tbx::db
