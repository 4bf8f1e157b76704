#include "analyse.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "findmove.h"
#include "search.h"

namespace {

constexpr double expertseconds = 3.0;
constexpr double infiniteseconds = 8600000.0;

const char usage[] =
    "usage: dropstone-analyse [--time SECONDS | --solve] [--randomness N] [POSITION ...]\n"
    "       dropstone-analyse --bench\n"
    "A POSITION lists the moves from the empty board, one digit 1 to 7 per move (1 is the\n"
    "leftmost column), yellow first; \"-\" is the empty board. Without POSITION arguments the\n"
    "positions are read from standard input, one per line (the first word of each line).\n";

// 20 end-game and 20 middle-game positions of the easy sets, then the 150 hardest of the medium set.
const char* const benchpositions[] = {
    "2252576253462244111563365343671351441", "33345517452154243637525163177771661442", "37342133236232526427711116166777",
    "32543544447733417277713515216156321522666", "7654776675256624444643117711331235", "23225744227127613717766633114613",
    "717363143443212232161127257737", "145141222513336124744231265636", "3361746361174316152431577737444",
    "7112617117731566576545246332537644", "74664616452547232271726175675453511341323", "5551612722117445255461776647242766",
    "743274346515421633351177641473615725", "34371421232441511266632441335662675775775", "6267266244264377226115755171531",
    "12616137344222445373123726113", "11366434124121427464222563373136677", "2513362332432664134172742516474171",
    "14512475713727644417517661365", "2663413153462235511717616263752277", "5554224333234511764415115",
    "3464123621337153667644637227", "6673377312746732", "7236227623622346474116546144",
    "1727575555222572716342", "527546732264211663334217", "22631275776731721667",
    "2576672462527627721117", "341756577731526635547163374", "64261777527517311",
    "7113237433521353552456541116", "313273421166737347312517621", "664111771115734446237",
    "71522676773355714465725241", "73456313216733265273265117", "3411132257227546266556166",
    "2556433363141147", "77337222616335726616215", "6541561473766743715117",
    "67135116372752747326647342", "274552224131661", "5455174361263362",
    "2531276566711153", "214644735611711", "555317266147361",
    "651173365733134", "6666265473321316", "677327571425466",
    "641725477335522", "7714772136634341", "345474574325364321",
    "267621632652131", "361576644653612", "261372453677356",
    "54174711342446722", "7751562335361316", "461663663312774",
    "72344213243772223", "736657142241757413", "7615116652662465",
    "45716437674255747", "7611645722275266", "15424451533642162",
    "1217177157156773", "377717722713652", "71145712323214213",
    "17511557425561635", "31322723753163221", "4465756641755717",
    "166665441275564", "5323312511476212", "6277356144524663",
    "731334226141141", "3774471353453164", "64627166713313362",
    "712422147752456", "433536622356527", "634736637676125",
    "6517643167442672742", "134126123123324634", "2765575376661223",
    "271471627377761", "665477712172176", "25537111322531627",
    "142642644756145", "47647323216635654", "6226625563361753",
    "2716561473775332", "77271115171133744", "3117231222716475",
    "1311672321374224", "34473157477544433", "473614776111711",
    "154744655614726", "4115276666674442357", "5631441265612732",
    "113231166715427", "343753712715161", "6362274254117417",
    "776343122276353", "666374115215614274", "471271354755516",
    "16727451276166231", "715457336553577", "1515734266634544345",
    "71762637557423411", "711136164557662212", "7572464647761234",
    "662511164773223", "3472613133251235", "47562166131471673",
    "467336366311372", "271335613321673", "4331657566613372",
    "21347776574343715", "346163317313122", "635647416711547",
    "762643164775111452", "1721325215643371", "522454577315471",
    "26272345451315725", "173751653566127", "23227622456176512",
    "2142465453452554", "3115762663341726", "4376135554422332",
    "137442114755141", "217643612732435", "422156744412715",
    "571145555621144", "52432165674256417", "75162734765177417",
    "765333451372111", "552444324116145", "7527437262477412264",
    "621745356556434654", "674122772662275", "76377573776651332245",
    "2166655231122576", "2762753126336412", "511321726776545",
    "731443643127377", "113113376763737", "731754444147655",
    "356555121131565", "31256167751623124", "651471367766355",
    "42223173163723255", "732671132275424", "122625656633516",
    "1716513233477175", "124311144142443", "6434611116677265",
    "174332151767411225", "555337254461552", "42163336633215215",
    "755117345345255", "4376623533775456", "476771667547642",
    "6771216424472246", "217764774453567", "5665424747357471",
    "3426655435617772271", "122314211356726", "177235444377213",
    "127126241724425", "675341321426457", "355711414552236",
    "175156173267761", "2274576637452151", "2371352126122531",
    "6625477334543176", "27477711471442665", "2421341542742747",
    "372224745447145", "11315772413611742", "7653363377511422",
    "76622733565517534", "336165263721475575", "24237627427356613",
    "321254355723522", "533772466715155", "225453214732156",
    "543166227353633611", "3676226774234133", "53751326121122572",
    "1732651741124327", "71113555416334261", "125753372776555",
    "3142127327125671",
};

std::atomic<int> stopflag{0};

void printline(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int analyse(const std::string& text, double seconds, int randomness) {
    int board[42];
    int colour;
    const std::string fault = parseposition(text, board, colour);
    if (!fault.empty()) {
        std::fprintf(stderr, "dropstone-analyse: position %s: %s\n", text.c_str(), fault.c_str());
        return 2;
    }
    std::printf("position %s\n", text.c_str());
    std::fflush(stdout);
    char status[statustextsize] = "";
    reportline = printline;
    const int column = findmove(board, colour, seconds, status, &stopflag, 0, randomness, 1, 0);
    reportline = nullptr;
    std::printf("bestmove %d\n", column + 1);
    std::fflush(stdout);
    return 0;
}

int bench() {
    using clock = std::chrono::steady_clock;
    std::int64_t total = 0;
    double seconds = 0.0;
    for (const char* text : benchpositions) {
        int board[42];
        int colour;
        if (!parseposition(text, board, colour).empty()) return 2;
        char status[statustextsize] = "";
        const auto start = clock::now();
        findmove(board, colour, infiniteseconds, status, &stopflag, 0, 0, 1, 0);
        const double t = std::chrono::duration<double>(clock::now() - start).count();
        total += nodes;
        seconds += t;
        std::printf("%-40s nodes %12" PRId64 " time %.3f\n", text, nodes, t);
        std::fflush(stdout);
    }
    std::printf("bench nodes %" PRId64 " time %.3f knps %.0f\n", total, seconds,
                seconds > 0 ? total / seconds / 1000.0 : 0.0);
    return 0;
}

bool readnumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0.0 && out <= 1e9;
}

bool readint(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 1000) return false;
    out = static_cast<int>(v);
    return true;
}

int usageerror() {
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace

std::string parseposition(const std::string& moves, int board[42], int& colour) {
    for (int i = 0; i < 42; ++i) board[i] = 0;
    int heights[7] = {};
    Bitboard discs[2] = {0, 0};  // yellow, red
    int count = 0;
    if (moves != "-") {
        if (moves.empty()) return "empty position (use - for the empty board)";
        for (const char ch : moves) {
            if (ch < '1' || ch > '7') return std::string("bad character '") + ch + "' (columns are 1 to 7)";
            const int c = ch - '1';
            if (heights[c] == 6) return "a disc into full column " + std::string(1, ch);
            const int side = count % 2;
            board[6 * c + heights[c]] = side == 0 ? 1 : -1;
            discs[side] |= cellbit(c, heights[c]);
            ++heights[c];
            ++count;
        }
    }
    for (const Bitboard m : discs)
        for (const int d : {1, 7, 8, 9})
            if (m & (m >> d) & (m >> 2 * d) & (m >> 3 * d))
                return std::string(m == discs[0] ? "yellow" : "red") + " already has four in a line";
    if (count == 42) return "the board is full";
    colour = count % 2 == 0 ? 1 : -1;
    return "";
}

int analysemain(int argc, char** argv) {
    double seconds = expertseconds;
    int randomness = 0;
    bool timed = false, solve = false, benchmode = false;
    std::vector<std::string> positions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--time") {
            if (i + 1 >= argc || !readnumber(argv[++i], seconds)) return usageerror();
            timed = true;
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--randomness") {
            if (i + 1 >= argc || !readint(argv[++i], randomness)) return usageerror();
        } else if (arg == "--bench") {
            benchmode = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageerror();
        } else {
            positions.push_back(arg);
        }
    }
    if (timed && solve) return usageerror();
    if (benchmode) {
        if (timed || solve || !positions.empty()) return usageerror();
        return bench();
    }
    if (solve) seconds = infiniteseconds;

    int status = 0;
    if (!positions.empty()) {
        for (const auto& p : positions)
            if (analyse(p, seconds, randomness) != 0) status = 2;
        return status;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (analyse(first, seconds, randomness) != 0) status = 2;
    }
    return status;
}
