// Speed benchmark and ending tests.
#include "front/benchmark.h"

#include <cstdio>
#include <cstring>

#include "core/board.h"
#include "core/eval.h"
#include "core/fen.h"
#include "core/hooks.h"
#include "core/input.h"
#include "core/makemove.h"
#include "core/movegen.h"
#include "core/output.h"
#include "core/state.h"
#include "egtb/bitbase.h"
#include "egtb/egtb.h"
#include "egtb/index.h"
#include "front/commands.h"
#include "front/egtb_commands.h"
#include "front/handlers.h"
#include "front/new_game.h"

// Defaults to millis. runs_ms times its runs with this clock, but look_at_input always reads
// millis, so a replacement clock changes only what is measured, not how often the input is polled.
uint32_t (*benchmark_clock)() = millis;
uint32_t benchmark_calibration_ms = 500;
double benchmark_run_seconds = 5.0;
// One table per side, indexed by square. mark() adds 1 to the entry and ORs in the attacker's
// flag. The smallest flag is 0x100, so the attack count lives in the bits below bit 8.
uint32_t attack_table[2][64];

namespace {

// What the timed routines work on: they take no arguments.
int bench_side = WHITE;
// Filled in by speed_test before the make/unmake routines run. Those routines walk exactly this
// many entries.
int list_moves = 0, list_captures = 0;
move_list_entry* capture_start = nullptr;

void time_eval() { evaluate(bench_side, -30000, 30000); }
void time_incheck() { in_check_fn(bench_side); }
void time_inck_lm0() { in_check(WHITE); }
void time_inck_lm1() { in_check(BLACK); }
void time_inck_hm0() { in_check_by_rays(WHITE); }
void time_inck_hm1() { in_check_by_rays(BLACK); }
// Each call writes the list again over the same entries at move_list_start[0].
void time_movelist() { generate_moves(bench_side, 0, move_list_start[0]); }
// Each move is taken back right after it is made, so every call starts from the same position. The
// list must stay intact between calls.
void time_make_unmake_moves() {
    for (int i = 0; i < list_moves; ++i) {
        make_move(bench_side, move_list_start[0][i].move);
        unmake_move(bench_side, move_list_start[0][i].move);
    }
}
void time_caplist() { generate_captures(bench_side, 0); }
void time_make_unmake_captures() {
    for (int i = 0; i < list_captures; ++i) {
        make_move(bench_side, capture_start[i].move);
        unmake_move(bench_side, capture_start[i].move);
    }
}

// Adds one attack on a square: the count and the attacker's flag.
void mark(uint32_t* table, int sq, uint32_t flag) { table[sq] = (table[sq] + 1) | flag; }

// The input is looked at about every LOOK_MS of a run (the wall clock read every
// LOOK_CALLS calls, whatever clock times the routine): isready is answered as in a
// search, and a line that stops a count (`?`, quit, a move) stops the benchmark.
constexpr long LOOK_CALLS = 1024;
constexpr uint32_t LOOK_MS = 10;
bool bench_stopped = false;
// millis at the last poll. speed_test sets it at the start, so the first poll comes about LOOK_MS
// into the first run.
uint32_t last_look = 0;

void look_at_input() {
    const uint32_t now = millis();
    // The unsigned subtraction still gives the elapsed time when millis wraps around.
    if (now - last_look < LOOK_MS) return;
    last_look = now;
    // With no count_poll hook, input never stops the benchmark.
    if (hooks.count_poll && hooks.count_poll()) bench_stopped = true;
}

// Calls the routine n times in batches of LOOK_CALLS and polls after each batch. For example, n =
// 2500 runs batches of 1024, 1024 and 452. A stop is only seen between batches, and the returned
// time then covers fewer than n calls.
uint32_t runs_ms(void (*routine)(), long n) {
    const uint32_t t0 = benchmark_clock();
    for (long i = 0; i < n && !bench_stopped;) {
        const long batch_end = n - i > LOOK_CALLS ? i + LOOK_CALLS : n;
        for (; i < batch_end; ++i) routine();
        look_at_input();
    }
    return benchmark_clock() - t0;
}

}  // namespace

void build_attack_tables() {
    static const uint32_t flags[7] = {0, 0x4000, 0x2800, 0x1800, 0x400, 0x200, 0x100};
    const board_state& b = board;
    for (int side = 0; side < 2; ++side) {
        uint32_t* table = attack_table[side];
        std::memset(table, 0, sizeof attack_table[side]);
        // Walks piece_count + 1 entries, counting down. A negative square marks an entry with no
        // piece and is skipped.
        for (int i = b.piece_count[side]; i >= 0; --i) {
            const int sq = b.piece_list[side][i];
            if (sq < 0) continue;
            const uint32_t p = b.piece[sq];
            // A piece code of 7 or more gets flag 0, like index 0.
            const uint32_t flag = flags[p < 7 ? p : 0];
            switch (p) {
                case PAWN:
                case KNIGHT:
                case KING: {
                    // Black pawns use their own mask kind, because pawns of the two sides attack
                    // in opposite directions.
                    const int kind = p == PAWN && side == BLACK ? BLACK_PAWN_KIND : static_cast<int>(p);
                    // m &= m - 1 clears the lowest set bit, and ctzll gives that bit's square. For
                    // example, m = 0b1010 marks square 1, then square 3.
                    for (uint64_t m = attack_mask[kind][sq]; m; m &= m - 1) mark(table, __builtin_ctzll(m), flag);
                    break;
                }
                default:
                    for (int d = 0; d < 8; ++d) {
                        if (!slides_along(d, p)) continue;
                        for (int k = 0; k < ray_length[sq][d]; ++k) {
                            const int t = ray_squares[sq][d][k];
                            mark(table, t, flag);
                            // The first occupied square on a ray is marked before the walk stops,
                            // so pieces of either colour count as attacked.
                            if (b.piece[t] != EMPTY) break;
                        }
                    }
            }
        }
    }
}

void bench_routine(void (*routine)(), const char* label, int moves) {
    // Calibration: the count doubles until a run takes longer than the calibration
    // time, but no further than a bounded count, whatever the routine does.
    constexpr long MAX_CALIBRATION_CALLS = 1L << 30;
    long n = 20000;
    uint32_t ms;
    if (bench_stopped) return;
    // The count check comes before the doubling, so the last run can pass 2^30. Starting from
    // 20000, the doubling reaches 1,310,720,000 calls. Example: if 20000 calls take 120 ms, the
    // runs go 40000 (240 ms), 80000 (480 ms), 160000 (960 ms), and the loop stops.
    while ((ms = runs_ms(routine, n)) <= benchmark_calibration_ms && n < MAX_CALIBRATION_CALLS && !bench_stopped)
        n *= 2;
    if (bench_stopped) return;
    // The loop can only end here with a stop (already handled) or at the count limit, so a zero
    // can only come from the largest count.
    if (ms == 0) {
        // A billion calls in no measurable time: the routine costs nothing here.
        level_printf(LVL_BOOK, "%8s: no measurable time in %ld calls\n", label, n);
        return;
    }
    // Scales the calibration rate to the run length. With the example above, 5.0 / 0.96 × 160000
    // gives 833333 calls.
    const long m = static_cast<long>(benchmark_run_seconds / (ms * 0.001) * static_cast<double>(n));
    const double seconds = runs_ms(routine, m) * 0.001;
    if (bench_stopped) return;
    // A run measured at 0 ms is treated as 1 ms, so the division is never by zero.
    const double t = seconds > 0 ? seconds : 0.001;
    level_printf(LVL_BOOK, "%8s: %9.1f calls/s, %7.3f us/call", label, m / t, t * 1000000.0 / static_cast<double>(m));
    if (moves == 0) {
        level_printf(LVL_BOOK, "\n");
        return;
    }
    // Each call handles `moves` moves, so the per-move rates use m × moves.
    const double k = static_cast<double>(m) * moves;
    level_printf(LVL_BOOK, ", %9.1f mv/s, %7.3f us/mv %2d\n", k / t, t * 1000000.0 / k, moves);
}

namespace {
// Making and taking back the moves of a list: with no move there is nothing to time.
void bench_make_unmake(void (*routine)(), const char* label, int moves, const char* what) {
    if (bench_stopped) return;
    if (moves == 0)
        level_printf(LVL_BOOK, "%8s: nothing to time, no %s\n", label, what);
    else
        bench_routine(routine, label, moves);
}
}  // namespace

// The order matters. The move list is generated before its make/unmake run, and the capture list
// overwrites it only after that run is done.
void speed_test(int side) {
    bench_side = side;
    bench_stopped = false;
    last_look = millis();
    bench_routine(time_eval, "eval", 0);
    bench_routine(build_attack_tables, "ataks", 0);
    bench_routine(time_incheck, "incheck", 0);
    bench_routine(time_inck_lm0, "inck_lm0", 0);
    bench_routine(time_inck_lm1, "inck_lm1", 0);
    // Both inck_hm routines are measured two times in turn.
    for (int twice = 0; twice < 2; ++twice) {
        bench_routine(time_inck_hm0, "inck_hm0", 0);
        bench_routine(time_inck_hm1, "inck_hm1", 0);
    }
    // Generated once, untimed, to get the count the timed routines use.
    list_moves = generate_moves(side, 0, move_list_start[0]);
    bench_routine(time_movelist, "movelist", list_moves);
    // The next ply's list begins just past these entries.
    move_list_start[1] = move_list_start[0] + list_moves;
    bench_make_unmake(time_make_unmake_moves, "Mum(nc)", list_moves, "moves");
    list_captures = generate_captures(side, 0);
    // The captures sit at move_list_start[0], over the earlier move list.
    capture_start = move_list_start[0];
    bench_routine(time_caplist, "caplist", list_captures);
    move_list_start[1] = capture_start + list_captures;
    bench_make_unmake(time_make_unmake_captures, "Mum(c)", list_captures, "captures");
    if (bench_stopped) level_printf(LVL_BOOK, "speed stopped\n");
}

// For each side to move, places the four pieces on every square combination: kings two or more
// squares apart, bishop on the squares kept by the test below, pawn on H2 to H7. It compares a
// distance rule for a draw with the table's probe and writes to kbpk.epd the rule draws the table
// calls lost.
void kbpk_test() {
    bitbase_clear_board();
    // The file may fail to open; each write checks for that.
    FILE* epd = open_file("kbpk.epd", "w", true);
    const int types[4] = {KING, KING, BISHOP, PAWN};
    const int colors[4] = {WHITE, BLACK, WHITE, WHITE};
    for (int side = 0; side < 2; ++side) {
        int legal = 0, wrong_draws = 0, wrong_losses = 0, draws = 0, lost = 0;
        // t is 1 when White moves, and u is then 0. These adjust the distance comparisons by one
        // move.
        const int t = side == WHITE ? 1 : 0, u = 1 - t;
        for (int wk = 0; wk < 64; ++wk) {
            level_printf(LVL_NORMAL, "%d\n", wk);
            for (int bk = 0; bk < 64; ++bk) {
                if (king_distance[wk][bk] <= 1) continue;
                for (int bs = 0; bs < 64; ++bs) {
                    if (((bs & 7) + (bs >> 3)) % 2 == 0 || bs == wk || bs == bk) continue;  // light squares
                    for (int ps = H2; ps <= H7; ps += 8) {
                        if (ps == wk || ps == bk || ps == bs) continue;
                        const int sq[4] = {wk, bk, bs, ps};
                        bitbase_place(4, sq, types, colors);
                        // The side not to move being in check makes the position illegal.
                        if (in_check(side ^ 1)) continue;
                        ++legal;
                        const int b = king_distance[bk][H8], w = king_distance[wk][H8];
                        int p = king_distance[ps][H8];
                        // Distances are to H8. The pawn's distance is capped at 5, so a pawn on H2
                        // (distance 6) counts as 5.
                        if (p > 5) p = 5;
                        const int v = w < p ? w : p;
                        // Example with White to move (t = 1, u = 0), b = 3, w = 5, p = 4, so v =
                        // 4. The test b < v − t (3 < 3) fails, but b < w − t (3 < 4) and b < p + u
                        // (3 < 4) holds, so the rule says draw.
                        const bool rule_draw =
                            b < 2 || b < v - t || (b < w - t && b < p + u) || (b < v + u && (bs & 7) == 7 && bs > ps);
                        int score = 0;
                        // Positions the table cannot answer still count as legal, but fall into
                        // neither the draws nor the lost.
                        if (!probe_egtb(side, &score)) continue;
                        // Counted lost on a positive score with White to move, or a negative score
                        // with Black to move.
                        const bool table_lost = side == WHITE ? score > 0 : score < 0;
                        (table_lost ? lost : draws)++;
                        if (rule_draw && table_lost) {
                            const std::string fen = board_to_fen(side, false);
                            level_printf(LVL_NORMAL, "%s Koret %s tb %s\n", fen.c_str(), "Draw", "lost");
                            if (epd) std::fprintf(epd, "%s\n", fen.c_str());
                            ++wrong_draws;
                        } else if (!rule_draw && !table_lost) {
                            ++wrong_losses;
                        }
                    }
                }
            }
        }
        level_printf(LVL_NORMAL, "Out of %d positions: wrong draws=%d, wrong losses %d\n", legal, wrong_draws,
                     wrong_losses);
        level_printf(LVL_NORMAL, "%d draws, %d lost positions\n", draws, lost);
    }
    // Restores a full game after bitbase_place has rearranged the board.
    new_game(NEW_GAME_FULL);
    if (epd) std::fclose(epd);
    egtb_build_index_tables();
    int pairs = 0;
    for (int k1 = 0; k1 < 64; ++k1)
        for (int k2 = 0; k2 < 64; ++k2)
            pairs += egtb_index::pair_number[egtb_index::PAIRS_PAWNLESS][k1][k2] != egtb_index::NO_PAIR;
    std::printf("%d legal\n", pairs);
    std::fflush(stdout);
    ending_stats(QUEEN, PAWN, QUEEN, WHITE);
    ending_stats(QUEEN, PAWN, QUEEN, BLACK);
}

void ending_tests() {
    static const int runs[17][4] = {{4, 1, 4, 1}, {4, 1, 4, 0}, {4, 3, 4, 1}, {4, 3, 4, 0}, {4, 2, 4, 1}, {4, 2, 4, 0},
                                    {1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 4, 1}, {1, 1, 4, 0}, {4, 4, 4, 0}, {5, 1, 5, 0},
                                    {5, 1, 5, 1}, {5, 3, 5, 0}, {5, 3, 5, 1}, {2, 2, 2, 1}, {2, 2, 2, 0}};
    // Each row's four values go to ending_stats in order.
    for (const auto& r : runs) ending_stats(r[0], r[1], r[2], r[3]);
    ending_stats_wide(2, 2, 0);
}

int cmd_speed(const std::string&) {
    // Its move lists are made and taken back whole: a king taken would come back last
    // in its list.
    if (refuse_king_capture_position(side_to_move)) return CMD_READ_ON;
    // A script's next lines wait for the benchmark; "?" and "quit" stop it.
    const batch_run run;
    speed_test(side_to_move);
    return CMD_READ_ON;
}

int cmd_kbpk(const std::string&) {
    kbpk_test();
    return CMD_READ_ON;
}

// ending_tests runs on a scratch board, not the game's.
int cmd_xtest(const std::string&) {
    on_scratch_board(ending_tests);
    return CMD_READ_ON;
}
