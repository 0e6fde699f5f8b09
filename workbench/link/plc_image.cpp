/*
 * Converts a fuzzy_project to and from the bytes of the PLC data block. Layout 0 stores ranges and
 * corners as 4-byte KG floats; layout 1 stores them as 2-byte KF integers and replaces the inner
 * corners of an input function by two ramp slopes, so decoding gives those back only
 * approximately. Header, inputs, outputs and rule groups are coded separately, and the caller
 * picks record and layout. Check decoded data in order: header_counts_fit, then the records, then
 * rules_fit, whose loops rely on the counts.
 */
#include "plc_image.h"

#include "plc_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The last three areas follow each other without gaps. In layout 0, 10 inputs of 95 words from 74
// end at 1024, and 4 outputs of 53 words end at 1236, where the rules start. In layout 1 it is 49
// + 650 = 699 and 699 + 176 = 875.
const std::uint16_t offs[2][7] = {
    {30, 31, 74, 95, 1024, 53, 1236},
    {16, 17, 49, 65, 699, 44, 875},
};

namespace {

// High byte first, whatever the host's order; -2 becomes FF FE.
void put_kf(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v >> 8);
    at[1] = static_cast<std::uint8_t>(v);
}

std::int16_t get_kf(const std::uint8_t* at)
{
    return static_cast<std::int16_t>((at[0] << 8) | at[1]);
}

void put_kg(std::uint8_t* at, float v)
{
    // Copied as bytes, because records give no 4-byte alignment: the first KG value sits at offset
    // 2.
    const std::uint32_t kg = float_to_kg(v);
    std::memcpy(at, &kg, 4);
}

float get_kg(const std::uint8_t* at)
{
    std::uint32_t kg;
    std::memcpy(&kg, at, 4);
    return kg_to_float(kg);
}

// Names travel as they are held in memory; a terminator is forced on the way
// back so that a foreign image cannot leave a name without one.
void put_names(std::uint8_t* at, const char* name, const char (*mbf)[MBF_NAME_LEN + 1])
{
    std::memcpy(at, name, VAR_NAME_LEN + 1);
    std::memcpy(at + VAR_NAME_LEN + 1, mbf, MAX_MBF * (MBF_NAME_LEN + 1));
}

void get_names(const std::uint8_t* at, char* name, char (*mbf)[MBF_NAME_LEN + 1])
{
    std::memcpy(name, at, VAR_NAME_LEN + 1);
    name[VAR_NAME_LEN] = '\0';
    std::memcpy(mbf, at + VAR_NAME_LEN + 1, MAX_MBF * (MBF_NAME_LEN + 1));
    for (int j = 0; j < MAX_MBF; ++j)
        mbf[j][MBF_NAME_LEN] = '\0';
}

// Undoes ramp_slope up to its truncation: 655 gives 100.05, not the original 100. slope must not
// be 0.
float from_slope(std::int16_t slope)
{
    return static_cast<float>(65535.0 / slope);
}

bool outside_int(float v)
{
    return v < -32768.0f || v > 32767.0f;
}

// The count later bounds loops over tables of MAX_MBF entries, so a bad one from the PLC must stop
// here.
bool count_fits(std::int16_t n)
{
    return n >= 0 && n <= MAX_MBF;
}

} // namespace

int input_record_bytes(int layout)
{
    return offs[layout][offs_input_words] * 2;
}

int output_record_bytes(int layout)
{
    return offs[layout][offs_output_words] * 2;
}

std::uint16_t name_checksum(const std::uint8_t name[name_bytes])
{
    int sum = 0;
    for (int i = 0; i < name_bytes; ++i)
        sum += static_cast<std::int8_t>(name[i]);
    return static_cast<std::uint16_t>(sum);
}

std::uint16_t plc_header::name_sum() const
{
    return name_checksum(name_raw);
}

bool plc_header::name_zero() const
{
    for (std::uint8_t b : name_raw)
        if (b)
            return false;
    return true;
}

void system_name(const fuzzy_project& p, char* out, int size)
{
    int n = 0;
    // Stops at size - 1 to leave room for the terminator; "PUMP.X" gives "PUMP".
    while (n < size - 1 && p.projname[n] && p.projname[n] != '.') {
        out[n] = p.projname[n];
        ++n;
    }
    out[n] = '\0';
}

void encode_header(const fuzzy_project& p, std::uint8_t out[header_bytes])
{
    std::memset(out, 0, header_bytes);
    put_kf(out, static_cast<std::uint16_t>(p.useinp));
    put_kf(out + 2, static_cast<std::uint16_t>(p.useout));
    put_kf(out + 4, static_cast<std::uint16_t>(p.userule));
    char name[PROJ_NAME_LEN + 1];
    system_name(p, name, sizeof name);
    // At most 8 characters go in, without a terminator; shorter names keep the zeros from memset,
    // which add nothing to the checksum.
    std::memcpy(out + 6, name, std::min<std::size_t>(std::strlen(name), name_bytes));
    const std::uint16_t sum = name_checksum(out + 6);
    out[14] = static_cast<std::uint8_t>(sum);
    out[15] = static_cast<std::uint8_t>(sum >> 8);
}

plc_header decode_header(const std::uint8_t in[header_bytes])
{
    plc_header h;
    h.useinp = get_kf(in);
    h.useout = get_kf(in + 2);
    h.userule = get_kf(in + 4);
    std::memcpy(h.name_raw, in + 6, name_bytes);
    std::memcpy(h.name, in + 6, name_bytes);
    h.name[name_bytes] = '\0';
    h.checksum = static_cast<std::uint16_t>(in[14] | (in[15] << 8));
    return h;
}

// The result may point into h, so it is valid only while h lives.
const char* header_state(const plc_header& h)
{
    if (h.empty())
        return "free";
    // An all-zero header has a matching sum of 0, hence the extra test: it shows as "unvalid".
    if (h.valid() && h.checksum != 0)
        return h.name;
    return "unvalid";
}

std::uint16_t kf_of(double value)
{
    const double t = std::trunc(value);
    // NaN and infinity have no integer bits and become 0.
    if (!std::isfinite(t))
        return 0;
    // Low 16 bits of the integer, also for values beyond any integer type.
    double low = std::fmod(t, 65536.0);
    // fmod keeps the sign, so -1 is lifted to 65535, the KF pattern of -1; 70000 wraps to 4464.
    if (low < 0)
        low += 65536.0;
    return static_cast<std::uint16_t>(low);
}

std::uint16_t ramp_slope(float from, float to)
{
    // Width 100 gives 655. A zero or reversed width gives 0, which decode_input reads as a
    // vertical edge.
    const double d = std::trunc(static_cast<double>(to) - from);
    return d > 0 ? kf_of(65535.0 / d) : 0;
}

// Floating-point record: count at 0, range at 2, 7 functions of 16 bytes from 10, names from 122.
// Integer record: range at 2, 7 functions of 8 bytes from 6, names from 62.
void encode_input(const fuzzy_project& p, int k, int layout, std::uint8_t* out)
{
    std::memset(out, 0, input_record_bytes(layout));
    put_kf(out, static_cast<std::uint16_t>(p.usembi[k]));
    if (layout == 0) {
        put_kg(out + 2, p.gri[k][0]);
        put_kg(out + 6, p.gri[k][1]);
        for (int j = 0; j < MAX_MBF; ++j)
            for (int c = 0; c < 4; ++c)
                put_kg(out + 10 + 16 * j + 4 * c, p.eing_memb[k][j][c]);
        put_names(out + 122, p.eing_name[k], p.eing_mbf[k]);
    } else {
        put_kf(out + 2, kf_of(p.gri[k][0]));
        put_kf(out + 4, kf_of(p.gri[k][1]));
        for (int j = 0; j < MAX_MBF; ++j) {
            const mbf& m = p.eing_memb[k][j];
            std::uint8_t* at = out + 6 + 8 * j;
            put_kf(at, kf_of(m[0]));
            put_kf(at + 2, kf_of(m[3]));
            put_kf(at + 4, ramp_slope(m[0], m[1]));
            put_kf(at + 6, ramp_slope(m[2], m[3]));
        }
        put_names(out + 62, p.eing_name[k], p.eing_mbf[k]);
    }
}

// An output function is a single value, so it takes 4 bytes from offset 10 on, or 2 bytes from
// offset 6 on.
void encode_output(const fuzzy_project& p, int o, int layout, std::uint8_t* out)
{
    std::memset(out, 0, output_record_bytes(layout));
    put_kf(out, static_cast<std::uint16_t>(p.usembo[o]));
    if (layout == 0) {
        put_kg(out + 2, p.gro[o][0]);
        put_kg(out + 6, p.gro[o][1]);
        for (int j = 0; j < MAX_MBF; ++j)
            put_kg(out + 10 + 4 * j, p.ausg_memb[o][j]);
        put_names(out + 38, p.ausg_name[o], p.ausg_mbf[o]);
    } else {
        put_kf(out + 2, kf_of(p.gro[o][0]));
        put_kf(out + 4, kf_of(p.gro[o][1]));
        for (int j = 0; j < MAX_MBF; ++j)
            put_kf(out + 6 + 2 * j, kf_of(p.ausg_memb[o][j]));
        put_names(out + 20, p.ausg_name[o], p.ausg_mbf[o]);
    }
}

void encode_rule_group(const fuzzy_project& p, int g, std::uint8_t out[group_bytes])
{
    // Copies ten whole rule rows in one piece: group 2 holds rules 20 to 29.
    std::memcpy(out, p.usebase[group_rules * g], group_bytes);
}

bool decode_input(const std::uint8_t* in, int layout, int k, fuzzy_project& p)
{
    const std::int16_t count = get_kf(in);
    if (!count_fits(count))
        return false;
    p.usembi[k] = count;
    if (layout == 0) {
        p.gri[k][0] = get_kg(in + 2);
        p.gri[k][1] = get_kg(in + 6);
        for (int j = 0; j < MAX_MBF; ++j)
            for (int c = 0; c < 4; ++c)
                p.eing_memb[k][j][c] = get_kg(in + 10 + 16 * j + 4 * c);
        get_names(in + 122, p.eing_name[k], p.eing_mbf[k]);
    } else {
        p.gri[k][0] = get_kf(in + 2);
        p.gri[k][1] = get_kf(in + 4);
        for (int j = 0; j < MAX_MBF; ++j) {
            mbf& m = p.eing_memb[k][j];
            const std::uint8_t* at = in + 6 + 8 * j;
            m[0] = get_kf(at);
            m[3] = get_kf(at + 2);
            const std::int16_t rise = get_kf(at + 4), fall = get_kf(at + 6);
            // m[0] and m[3] must be set first, since the inner corners are measured from them.
            // With m[0] = 10 and rise = 655, m[1] is 110.05.
            m[1] = rise ? m[0] + from_slope(rise) : m[0];
            m[2] = fall ? m[3] - from_slope(fall) : m[3];
        }
        get_names(in + 62, p.eing_name[k], p.eing_mbf[k]);
    }
    return true;
}

bool decode_output(const std::uint8_t* in, int layout, int o, fuzzy_project& p)
{
    const std::int16_t count = get_kf(in);
    if (!count_fits(count))
        return false;
    p.usembo[o] = count;
    if (layout == 0) {
        p.gro[o][0] = get_kg(in + 2);
        p.gro[o][1] = get_kg(in + 6);
        for (int j = 0; j < MAX_MBF; ++j)
            p.ausg_memb[o][j] = get_kg(in + 10 + 4 * j);
        get_names(in + 38, p.ausg_name[o], p.ausg_mbf[o]);
    } else {
        p.gro[o][0] = get_kf(in + 2);
        p.gro[o][1] = get_kf(in + 4);
        for (int j = 0; j < MAX_MBF; ++j)
            p.ausg_memb[o][j] = get_kf(in + 6 + 2 * j);
        get_names(in + 20, p.ausg_name[o], p.ausg_mbf[o]);
    }
    return true;
}

void decode_rule_group(const std::uint8_t in[group_bytes], int g, fuzzy_project& p)
{
    std::memcpy(p.usebase[group_rules * g], in, group_bytes);
}

integer_fit integer_ranges(const fuzzy_project& p)
{
    bool narrow = false;
    auto fits = [&](const float (&r)[2]) {
        // A narrow range is noted and the check goes on; one outside 16 bits ends it at once and
        // so outranks narrow.
        narrow = narrow || r[1] - r[0] < 100;
        return !outside_int(r[0]) && !outside_int(r[1]);
    };
    for (int k = 0; k < p.useinp; ++k)
        if (!fits(p.gri[k]))
            return ranges_outside;
    for (int o = 0; o < p.useout; ++o)
        if (!fits(p.gro[o]))
            return ranges_outside;
    return narrow ? ranges_narrow : ranges_fit;
}

bool plc_output_differs(float host, float plc, const fuzzy_project& p, int o, int layout)
{
    // For a range of 0..100 and host 50 the margin is 150 / 65536, about 0.0023.
    const double margin = std::ldexp(std::fabs(double(p.gro[o][1]) - p.gro[o][0]) + std::fabs(host), -16);
    // Written as a negation so that NaN counts as a difference.
    if (layout == 0)
        return !(std::fabs(double(plc) - host) <= margin);
    // With host 50 and that margin the limits truncate to 49 and 50, so either word agrees.
    return !(plc >= std::trunc(host - margin) && plc <= std::trunc(host + margin));
}

bool header_counts_fit(const plc_header& h)
{
    return h.useinp >= 0 && h.useinp <= MAX_INPUTS && h.useout >= 0 && h.useout <= MAX_OUTPUTS
        && h.userule >= 0 && h.userule <= MAX_RULES;
}

bool rules_fit(const fuzzy_project& p)
{
    auto fits = [](signed char e, int count) { return e == -1 || (e >= 0 && e < count); };
    // The counts in p must already fit the tables, since they bound the indexes here; output
    // entries start at column MAX_INPUTS.
    for (int r = 0; r < p.userule; ++r) {
        for (int k = 0; k < p.useinp; ++k)
            if (!fits(p.usebase[r][k], p.usembi[k]))
                return false;
        for (int o = 0; o < p.useout; ++o)
            if (!fits(p.usebase[r][MAX_INPUTS + o], p.usembo[o]))
                return false;
    }
    return true;
}

void repair_input(fuzzy_project& p, int k)
{
    const float lo = p.gri[k][0], hi = p.gri[k][1];
    for (int j = 0; j < p.usembi[k]; ++j) {
        mbf& m = p.eing_memb[k][j];
        for (float& c : m) {
            if (c < lo)
                c = lo;
            if (c > hi)
                c = hi;
        }
        // The outer corners win: an inner corner beyond its outer one is moved onto it.
        if (m[0] > m[1])
            m[1] = m[0];
        if (m[2] > m[3])
            m[2] = m[3];
        // Corners 0, 60, 40, 100 become 0, 50, 50, 100.
        if (m[1] > m[2])
            m[1] = m[2] = (m[1] + m[2]) / 2;
    }
}
