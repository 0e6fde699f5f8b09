/*
 * Moves a fuzzy system between the global prj and the PLC's data block, and reads the current
 * inputs and outputs. Send, receive and verify open the link, probe the layout and read the header
 * before they touch a record; word addresses come from offs, indexed by IntFlg. Records pass one
 * at a time through a buffer, encoded or decoded on the way, while a Progress counts the words.
 * failed() shows link errors on the spot, so its callers return without a message of their own.
 * ModUFlg marks the records a send has to write.
 */
#include "plc_transfer.h"

#include "link_library.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "plc_image.h"
#include "plc_numbers.h"
#include "project.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const char* diff_system = "System in the PLC\nnot identical!\nDo you still want to download data?";
const char* unguel_system = "Invalid fuzzy system\nin the data block\nor fuzzy FB\nnot yet activated!";
const char* sichern =
    "The fuzzy system in the PC\nhas not been saved!\nDo you really want to load\nthe data from the PLC?";
const char* kein_system = "There is no fuzzy system\nin the PLC";
const char* prs_fehler = "Fault in the project code,\nloaded from the PLC!";
const char* dat_fehler = "PLC data comparison test\nfailed!\n< %s >";
const char* ok_system = "Fuzzy-System in the PC and\nPLC  identical!";
const char* kein_comm = "Communication is\nnot possible!";

namespace {

const char* const range_error = "Data values, exceed the\npermitted integer range !";
const char* const range_warning = "Warning: The integer range you are  \n         working with is too small !";

void say(const char* text)
{
    core_messages().wait(100, 100, text);
}

// A received image the project's tables cannot hold.
int refuse(int result)
{
    say(prs_fehler);
    return result;
}

// A link status: shown once, true when the operation must stop.
bool failed(std::uint16_t rc)
{
    if (rc == 0)
        return false;
    error_veltric(rc);
    return true;
}

// A failed opening gives false with no message from here, and the callers then end without adding
// one.
bool ensure_open()
{
    return OpenFlg || open_veltric() == 0;
}

// How much of a PLC operation is done, in data words moved, for the status
// line: at 9600 baud a full image takes some six seconds.
class Progress {
public:
    // The text is kept as a pointer and must outlive the object; the callers pass literals. A
    // total below 1 is raised to 1.
    Progress(const char* what, int total) : what_(what), total_(std::max(total, 1))
    {
        core_messages().progress(what_, 0, total_);
    }
    void moved(int words)
    {
        done_ = std::min(total_, done_ + words);
        core_messages().progress(what_, done_, total_);
    }

private:
    const char* what_;
    int total_;
    int done_ = 0;
};

// Records lie back to back from the layout's base, counted in words: with a base of 20 and 30
// words a record, record 2 would start at word 80.
std::uint16_t input_at(int k)
{
    return static_cast<std::uint16_t>(offs[IntFlg][offs_input] + offs[IntFlg][offs_input_words] * k);
}

std::uint16_t output_at(int o)
{
    return static_cast<std::uint16_t>(offs[IntFlg][offs_output] + offs[IntFlg][offs_output_words] * o);
}

// A rule group has the same size in both layouts; only its base depends on IntFlg.
std::uint16_t group_at(int g)
{
    return static_cast<std::uint16_t>(offs[IntFlg][offs_rules] + group_words * g);
}

// Rounds up, since rules travel in whole groups: were group_rules 8, 9 rules would take 2 groups
// and 0 rules none.
int groups_used()
{
    return (prj.userule + group_rules - 1) / group_rules;
}

// The integer layout holds only 16-bit ranges; narrow ones lose precision.
bool integer_ranges_fit()
{
    const integer_fit fit = integer_ranges(prj);
    if (fit == ranges_outside) {
        say(range_error);
        return false;
    }
    if (fit == ranges_narrow)
        say(range_warning);
    return true;
}

// The header is decoded even after a link error, from a buffer that started as zeros, so callers
// must test the result before they use h.
std::uint16_t read_header(plc_header& h)
{
    std::uint8_t raw[header_bytes] = {};
    const std::uint16_t rc = block_read(offs[IntFlg][offs_header], header_bytes / 2, raw);
    h = decode_header(raw);
    return rc;
}

// Whether the block may be overwritten: empty, the same system, or a
// different one the user agrees to replace.
bool may_overwrite(const plc_header& h, const char* name)
{
    // An empty block needs both signs, the zero name and the marker; a zero name alone is not
    // enough.
    if (h.name_zero() && h.checksum == empty_marker)
        return true;
    // Only the names are compared, so a changed version of the same system goes out without a
    // question.
    if (std::strcmp(name, h.name) == 0 && h.valid())
        return true;
    if (!h.valid() || h.name_zero()) {
        say(unguel_system);
        return false;
    }
    return core_messages().ask(100, 100, diff_system) == 'Y';
}

// Words of the records a send writes: those marked in ModUFlg.
int marked_words()
{
    // The conditions must match those in write_records, or the progress total would disagree with
    // the words sent. A group's mark is looked up at its first rule.
    int words = 0;
    for (int k = 0; k < prj.useinp; ++k)
        words += (prj.ModUFlg & mod_input(k)) ? offs[IntFlg][offs_input_words] : 0;
    for (int o = 0; o < prj.useout; ++o)
        words += (prj.ModUFlg & mod_output(o)) ? offs[IntFlg][offs_output_words] : 0;
    for (int g = 0; g < groups_used(); ++g)
        words += (prj.ModUFlg & mod_rule(group_rules * g)) ? group_words : 0;
    return words;
}

bool write_record(std::uint16_t first, std::uint16_t words, const std::uint8_t* record, Progress& progress)
{
    if (failed(block_write(first, words, record)))
        return false;
    progress.moved(words);
    return true;
}

// Writes inputs, outputs and rule groups in that order and stops at the first link error. One
// buffer serves all three kinds, so each record is encoded just before it is written.
bool write_records(Progress& progress)
{
    std::uint8_t record[max_record_bytes];
    for (int k = 0; k < prj.useinp; ++k) {
        if (!(prj.ModUFlg & mod_input(k)))
            continue;
        encode_input(prj, k, IntFlg, record);
        if (!write_record(input_at(k), offs[IntFlg][offs_input_words], record, progress))
            return false;
    }
    for (int o = 0; o < prj.useout; ++o) {
        if (!(prj.ModUFlg & mod_output(o)))
            continue;
        encode_output(prj, o, IntFlg, record);
        if (!write_record(output_at(o), offs[IntFlg][offs_output_words], record, progress))
            return false;
    }
    for (int g = 0; g < groups_used(); ++g) {
        if (!(prj.ModUFlg & mod_rule(group_rules * g)))
            continue;
        encode_rule_group(prj, g, record);
        if (!write_record(group_at(g), group_words, record, progress))
            return false;
    }
    return true;
}

// Words of all the records of the image the project describes.
int image_words()
{
    return prj.useinp * offs[IntFlg][offs_input_words] + prj.useout * offs[IntFlg][offs_output_words]
        + groups_used() * group_words;
}

// Open, layout, header: the checks receiving and comparing share. 0 with a
// system in the block, -1 after the message.
int read_valid_header(plc_header& h)
{
    if (!ensure_open() || failed(probe_layout()))
        return -1;
    if (failed(read_header(h)))
        return -1;
    if (h.empty()) {
        say(kein_system);
        return -1;
    }
    if (!h.valid()) {
        say(prs_fehler);
        return -1;
    }
    return 0;
}

// Reads a record into buffer: -2 after a link error.
int read_record(std::uint16_t first, std::uint16_t words, std::uint8_t* buffer, Progress& progress)
{
    if (failed(block_read(first, words, buffer)))
        return -2;
    progress.moved(words);
    return 0;
}

// Works from the counts the caller has already put into prj: they bound the loops and give the
// progress total. As prj is overwritten record by record, every failure here gives -2. A record
// that does not decode needs refuse() for its message; a link error has had one.
int receive_records()
{
    Progress progress("Loading", image_words());
    std::uint8_t record[max_record_bytes];
    for (int k = 0; k < prj.useinp; ++k) {
        if (read_record(input_at(k), offs[IntFlg][offs_input_words], record, progress))
            return -2;
        if (!decode_input(record, IntFlg, k, prj))
            return refuse(-2);
    }
    for (int o = 0; o < prj.useout; ++o) {
        if (read_record(output_at(o), offs[IntFlg][offs_output_words], record, progress))
            return -2;
        if (!decode_output(record, IntFlg, o, prj))
            return refuse(-2);
    }
    for (int g = 0; g < groups_used(); ++g) {
        if (read_record(group_at(g), group_words, record, progress))
            return -2;
        decode_rule_group(record, g, prj);
    }
    // The rules are checked as a whole, once the last group has been decoded.
    if (!rules_fit(prj))
        return refuse(-2);
    return 0;
}

// Returns -1 so that callers can report and leave in one statement. dat_fehler serves as the
// format and must keep exactly one %s; a longer result is cut to 199 characters.
int differs(const char* item)
{
    char text[200];
    std::snprintf(text, sizeof text, dat_fehler, item);
    say(text);
    return -1;
}

// Compares the stored record with what a send would write, pad byte aside.
// 0 equal, 1 different, -1 after a link error.
int compare_record(std::uint16_t first, std::uint16_t words, const std::uint8_t* expected, int compared,
                   Progress& progress)
{
    std::uint8_t stored[max_record_bytes];
    if (read_record(first, words, stored, progress))
        return -1;
    // The sign of memcmp is dropped, because a negative result would look like a link error.
    return std::memcmp(stored, expected, compared) != 0;
}

} // namespace

// Two writes of the status word frame the image: 0 before it, -1 after it. A link error in between
// returns with the word still 0, so a partly written image is not marked as complete.
void system_senden_veltric()
{
    char name[PROJ_NAME_LEN + 1];
    system_name(prj, name, sizeof name);
    if (!ensure_open())
        return;
    // A channel below 1 skips init_pg_mux; otherwise it must succeed before the probe and the
    // header read.
    if (SSIM.channel >= 1 && failed(init_pg_mux(static_cast<std::uint8_t>(SSIM.channel))))
        return;
    if (failed(probe_layout()))
        return;
    plc_header h;
    if (failed(read_header(h)) || !may_overwrite(h, name))
        return;
    if (IntFlg && !integer_ranges_fit())
        return;
    // The two single words are the status writes before and after the image.
    Progress progress("Sending", 1 + header_bytes / 2 + marked_words() + 1);
    // Only now that the image will be rewritten does the function block stop
    // running it: a declined or refused send leaves the PLC as it was.
    if (failed(block_writew(offs[IntFlg][offs_status], 0)))
        return;
    progress.moved(1);
    std::uint8_t header[header_bytes];
    encode_header(prj, header);
    if (!write_record(offs[IntFlg][offs_header], header_bytes / 2, header, progress) || !write_records(progress))
        return;
    if (failed(block_writew(offs[IntFlg][offs_status], -1)))
        return;
    progress.moved(1);
    // Cleared only after the last write: an early return keeps the marks, so the next send repeats
    // those records.
    prj.ModUFlg = 0;
}

int system_empfangen_veltric()
{
    // Only 'N' stops the loading here, whereas may_overwrite goes on only after 'Y'.
    if (prj.ModWFlg != 0 && core_messages().ask(100, 100, sichern) == 'N')
        return -1;
    plc_header h;
    if (read_valid_header(h))
        return -1;
    // Counts the tables cannot hold: nothing has been touched yet.
    if (!header_counts_fit(h))
        return refuse(-1);
    // From here on the old project is being replaced, so failures change from -1 to -2. The counts
    // must be set before receive_records runs.
    set_name(prj.projname, sizeof prj.projname, h.name);
    prj.useinp = h.useinp;
    prj.useout = h.useout;
    prj.userule = h.userule;
    if (const int rc = receive_records())
        return rc;
    for (int k = 0; k < prj.useinp; ++k)
        repair_input(prj, k);
    // The records have just come from the PLC, so none stays marked for sending. ModWFlg is what
    // the question at the top tests.
    prj.ModUFlg = 0;
    prj.ModWFlg = MOD_FILE_READ;
    return 0;
}

// Goes from the header to the records and stops at the first difference. The counts must agree
// before any record is read, because the loops and the expected records are built from prj alone.
int system_verify_veltric()
{
    plc_header h;
    if (read_valid_header(h))
        return -1;
    char name[PROJ_NAME_LEN + 1];
    system_name(prj, name, sizeof name);
    if (std::strcmp(name, h.name) != 0)
        return differs(h.name);
    if (prj.useinp != h.useinp)
        return differs("No. of inputs");
    if (prj.useout != h.useout)
        return differs("No. of outputs");
    if (prj.userule != h.userule)
        return differs("No. of rules");
    Progress progress("Comparing", image_words());
    std::uint8_t expected[max_record_bytes];
    for (int k = 0; k < prj.useinp; ++k) {
        encode_input(prj, k, IntFlg, expected);
        const int words = offs[IntFlg][offs_input_words];
        // The pad byte is the last of the record, so 10 words would be compared over 19 bytes.
        // After a link error differs() is skipped, as the user has already seen a message.
        if (const int rc = compare_record(input_at(k), words, expected, 2 * words - 1, progress))
            return rc < 0 ? -1 : differs(prj.eing_name[k]);
    }
    for (int o = 0; o < prj.useout; ++o) {
        encode_output(prj, o, IntFlg, expected);
        const int words = offs[IntFlg][offs_output_words];
        if (const int rc = compare_record(output_at(o), words, expected, 2 * words - 1, progress))
            return rc < 0 ? -1 : differs(prj.ausg_name[o]);
    }
    for (int g = 0; g < groups_used(); ++g) {
        encode_rule_group(prj, g, expected);
        // Rule groups are compared over all their group_bytes, with nothing left out at the end.
        if (const int rc = compare_record(group_at(g), group_words, expected, group_bytes, progress)) {
            if (rc < 0)
                return -1;
            char item[32];
            // Rule numbers count from 1 here. The upper one is the end of the group and can exceed
            // userule when the last group is only partly filled.
            std::snprintf(item, sizeof item, "Rule %d-%d", group_rules * g + 1, group_rules * g + group_rules);
            return differs(item);
        }
    }
    core_messages().delay(100, 100, ok_system, 2000);
    return 0;
}

float plc_out[MAX_OUTPUTS];
int16_t PlcOutFlg = 0;

// Fetches the inputs and any outputs with one block read. A project without inputs returns 0 at
// once and leaves plc_out and PlcOutFlg as they were.
int input_veltric(float* values)
{
    if (!ensure_open())
        return -1;
    const int n = prj.useinp;
    if (n <= 0)
        return 0;
    // The inputs, and the outputs after them up to the last in use.
    const int per_value = IntFlg ? 1 : 2;
    // Byte distance from the first input to the first output. With outputs in use the read spans
    // it all: were the distance 32 bytes, two KG outputs would make 16 + 2 * 2 = 20 words.
    const int outputs = (output_values_word[IntFlg] - input_values_word) * 2;
    const int words = prj.useout > 0 ? outputs / 2 + per_value * prj.useout : per_value * n;
    // Sized from the KG layout, at two words a value and MAX_OUTPUTS outputs; useout must not
    // exceed that number, which also bounds plc_out.
    std::uint8_t raw[2 * (output_values_word[0] - input_values_word + 2 * MAX_OUTPUTS)] = {};
    if (failed(block_read(input_values_word, static_cast<std::uint16_t>(words), raw)))
        return -1;
    auto value = [&](const std::uint8_t* at) {
        // Integers arrive high byte first and are signed: FF 38 gives -200.
        if (IntFlg)
            return static_cast<float>(static_cast<std::int16_t>((at[0] << 8) | at[1]));
        std::uint32_t kg;
        // KG bytes are copied in the order they arrived, which is the form kg_to_float expects.
        std::memcpy(&kg, at, 4);
        return kg_to_float(kg);
    };
    for (int k = 0; k < n; ++k)
        values[k] = value(raw + 2 * per_value * k);
    PlcOutFlg = 0;
    for (int o = 0; o < prj.useout; ++o) {
        const std::uint8_t* at = raw + outputs + 2 * per_value * o;
        plc_out[o] = value(at);
        // The raw bytes are tested, not the converted value: a KG zero stored as 80 00 00 00
        // counts as written although it converts to 0.0. Once 1, the flag stays 1 for the
        // remaining outputs.
        PlcOutFlg = static_cast<int16_t>(PlcOutFlg || std::any_of(at, at + 2 * per_value, [](std::uint8_t b) { return b != 0; }));
    }
    return 0;
}

// A CommFlg other than these two does nothing and shows nothing.
void system_senden()
{
    if (CommFlg == COMM_PLC)
        system_senden_veltric();
    else if (CommFlg == COMM_NONE)
        core_messages().delay(100, 100, kein_comm, 1000);
}

// Without the PLC the result is -1, which fits its meaning: prj has not been touched.
int system_empfangen()
{
    if (CommFlg == COMM_PLC)
        return system_empfangen_veltric();
    if (CommFlg == COMM_NONE)
        core_messages().delay(100, 100, kein_comm, 1000);
    return -1;
}

int system_verify()
{
    prj.ModUFlg = 0;
    if (CommFlg == COMM_PLC) {
        const int rc = system_verify_veltric();
        // A difference and a link error both come back as -1 and set ModUFlg again. After a match
        // it stays 0, so a send that follows writes the header and no records.
        if (rc < 0)
            prj.ModUFlg = MOD_FILE_READ;
        return rc;
    }
    if (CommFlg == COMM_NONE)
        core_messages().delay(100, 100, kein_comm, 1000);
    return -1;  // nothing was compared
}
