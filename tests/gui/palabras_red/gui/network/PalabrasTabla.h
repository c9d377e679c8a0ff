/*
 * Gives four words as named constants and lists each in kPalabras with a form, a class and a flag;
 * only Ping sets the flag.
 */
namespace palabra {
inline constexpr char Ping[] = "Ping";
inline constexpr char Ranking[] = "Ranking";
inline constexpr char Movimiento[] = "Movimiento";
inline constexpr char Close[] = "Close";
}  // namespace palabra

// The size 4 must match the entry count; each entry points at a palabra constant, so each word's
// text is written once.
inline constexpr std::array<Palabra, 4> kPalabras = {{
    {palabra::Ping, Forma::Sola, Clase::Ping, true},
    {palabra::Ranking, Forma::Campos, Clase::Juego, false},
    {palabra::Movimiento, Forma::Campos, Clase::Jugada, false},
    {palabra::Close, Forma::Sola, Clase::Juego, false},
}};
