/*
 * Runs the clock window: two labels show each side's count-down, and two 200 ms timers, one per
 * colour, drive Tick. Without a link, a tick takes the whole seconds that side's ContadorSegundos
 * reports and removes them one at a time with DescontarSegundo. When a clock passes 00:00 it stops
 * and FinPorTiempo books a rated result, ends the game and tells the local player. While linked,
 * ticks only redraw what the network rules count. The window also registers its captions with the
 * language table and its frame with the painting table.
 */
#include "network/Reloj.h"

#include "app/CMensaje.h"
#include "app/Graficos.h"
#include "app/Idioma.h"
#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Sonidos.h"
#include "network/Campos.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "rules/textos.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {

const QColor kCarga(192, 192, 192);

QColor ColorTexto(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

void ColorTexto(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The display of one side: `propio` shows its clock, `otro` is the other side's.
void Mostrar(QLabel* propio, QLabel* otro, long minutos, long segundos) {
    // ColoresAlMostrar picks both colours from the time left and the colours now shown; a palette
    // is written only when its colour actually changes.
    const ColoresReloj c = ColoresAlMostrar(minutos, segundos, ColorTexto(propio), ColorTexto(otro));
    if (c.propio != ColorTexto(propio)) ColorTexto(propio, c.propio);
    if (c.otro != ColorTexto(otro)) ColorTexto(otro, c.otro);
    propio->setText(TextoReloj(minutos, segundos));
}

}  // namespace

// Example: 1:00 borrows a minute (0:60) and then drops to 0:59. At 0:00 it returns false and
// leaves both values as they were.
bool DescontarSegundo(long& minutos, long& segundos) {
    if (minutos == 0 && segundos == 0) return false;
    if (segundos == 0) {
        --minutos;
        segundos = 60;
    }
    --segundos;
    return true;
}

namespace forms {

Reloj::Reloj() : Forma(Hija, "Reloj") {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(6, 4, 188, 74);
    // Each label is 22 px tall and placed inside Frame1, not on the window itself.
    auto etiqueta = [this](const char* nombre, int x, int y, int w) {
        auto* l = new QLabel(Frame1);
        l->setObjectName(nombre);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    Label1 = etiqueta("Label1", 8, 16, 88);
    Label2 = etiqueta("Label2", 8, 42, 88);
    Label3 = etiqueta("Label3", 100, 16, 80);
    Label4 = etiqueta("Label4", 100, 42, 80);
    QFont f = Label3->font();
    f.setBold(true);
    f.setPointSize(11);
    // Label3 and Label4 are the two displays. They use bold, centred text in kCarga grey on black
    // and show TextoReloj(0, 0) until a game sets them.
    for (QLabel* l : {Label3, Label4}) {
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, kCarga);
        l->setPalette(p);
        l->setText(TextoReloj(0, 0));
    }
    Timer1 = new QTimer(this);
    // A 200 ms tick is finer than a second. The counter reports only whole seconds, so the count
    // follows the clock source rather than the number of ticks.
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    resize(200, 84);
}

void Reloj::Form_Load() {
    // The window is as tall as its frame.
    resize(width(), Frame1->y() + Frame1->height() + 6);
}

void Reloj::Form_Unload(bool& cancelar) {
    ::Mdi().FijarMuestra(Mdi::Lateral::Reloj, false);
    // Cancelling the unload keeps the window alive: it is hidden and its side-panel flag is
    // cleared.
    cancelar = true;
    Hide();
}

void Reloj::PrintTimerB() { Mostrar(Label3, Label4, MinutosBlancas, SegundosBlancas); }
void Reloj::PrintTimerN() { Mostrar(Label4, Label3, MinutosNegras, SegundosNegras); }

void Reloj::Encender(QTimer* t, reloj::ContadorSegundos& c) {
    // A clock that is already running keeps its counter's start, so switching to the side that
    // already runs loses no time.
    if (t->isActive()) return;
    c.Iniciar();
    t->start();
}

void Reloj::CorrenBlancas() {
    // The other side stops first, so at most one timer is ever active.
    Timer2->stop();
    cuenta2_.Detener();
    Encender(Timer1, cuenta1_);
}

void Reloj::CorrenNegras() {
    Timer1->stop();
    cuenta1_.Detener();
    Encender(Timer2, cuenta2_);
}

void Reloj::Parar() {
    Timer1->stop();
    Timer2->stop();
    cuenta1_.Detener();
    cuenta2_.Detener();
}

void Reloj::BorrarTiempos() {
    Label3->clear();
    Label4->clear();
}

void Reloj::Atenuar() {
    for (QLabel* l : {Label4, Label3}) ColorTexto(l, QColor(153, 153, 153));
}

QString Reloj::Tiempo(bool blancas) const { return (blancas ? Label3 : Label4)->text(); }
bool Reloj::Corriendo(bool blancas) const { return (blancas ? Timer1 : Timer2)->isActive(); }

void Reloj::Timer1_Timer() { Tick(true); }
void Reloj::Timer2_Timer() { Tick(false); }

void Reloj::Tick(bool blancas) {
    QTimer* timer = blancas ? Timer1 : Timer2;
    reloj::ContadorSegundos& cuenta = blancas ? cuenta1_ : cuenta2_;
    auto& g = Reglas();
    // With no game, the ticking clock stops and both displays turn kRelojParado.
    if (g.TipoPartida == tipo_partida::Tipo::Ninguna) {
        timer->stop();
        cuenta.Detener();
        ColorTexto(Label3, kRelojParado);
        ColorTexto(Label4, kRelojParado);
        return;
    }
    if (g.Conectado && red::Partida().Enlazado()) {
        // The network game's rules count both clocks and judge the flags.
        if (red::Partida().Tipo() != tipo_partida::Tipo::Puntuable) {
            timer->stop();
            cuenta.Detener();
            return;
        }
        red::MostrarRelojes();
        return;
    }
    long& minutos = blancas ? MinutosBlancas : MinutosNegras;
    long& segundos = blancas ? SegundosBlancas : SegundosNegras;
    // Example: at 0:02 with n = 3, the tick shows 0:01, then 0:00, and the third second fails, so
    // the flag falls.
    for (std::int64_t n = cuenta.SegundosNuevos(); n > 0; --n) {
        if (DescontarSegundo(minutos, segundos)) {
            blancas ? PrintTimerB() : PrintTimerN();
            continue;
        }
        // The flag falls: the clock stops before the box opens, so the box's own
        // loop cannot run this tick again.
        blancas ? PrintTimerB() : PrintTimerN();
        timer->stop();
        cuenta.Detener();
        FinPorTiempo(blancas ? turno::Blancas : turno::Negras);
        return;
    }
}

void Reloj::FinPorTiempo(int lado) {
    auto& g = Reglas();
    const std::string perdedor = lado == turno::Blancas ? color_local::Blancas : color_local::Negras;
    const std::string color = g.MiColor;
    // gana needs a non-empty MiColor. Without a colour of its own, this side neither wins nor
    // loses here, so no ranking is booked and no box opens.
    const bool pierde = color == perdedor, gana = !color.empty() && !pierde;
    // Both timers stop before anything is booked. This keeps any box opened below from letting
    // either clock tick again.
    Parar();
    if (lado == turno::Blancas) {
        MinutosBlancas = SegundosBlancas = 0;
        PrintTimerB();
    } else {
        MinutosNegras = SegundosNegras = 0;
        PrintTimerN();
    }
    if (g.TipoPartida == tipo_partida::Tipo::Puntuable) {
        if (pierde) ::Ranking().SumaDePartidas(puntuacion::Derrota);
        if (gana) ::Ranking().SumaDePartidas(puntuacion::Victoria);
    }
    // The side that did not run out is recorded as the winner, and only then is the game closed.
    AnotarResultado(lado == turno::Blancas ? turno::Negras : turno::Blancas);
    SinPartida();
    if (gana) {
        ReproducirSonido(5);
        MostrarMensaje("Tavorin", MensajeNumero(texto::TiempoRivalAgotado), MB_ICONINFORMATION);
    } else if (pierde) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::TiempoPropioAgotado), MB_ICONINFORMATION);
    }
}

}  // namespace forms

forms::Reloj& Reloj() {
    static forms::Reloj* f = nullptr;
    // This returns the single window, made on first use.
    return InstanciaForma(f);
}

// ---- Language and painting ------------------------------------------------------

namespace {

void FilasReloj(idioma::Filas& f) {
    using namespace idioma;
    // The window's caption and the two player labels follow the current language.
    f.Enlace("Reloj", "Titulo", {Leyenda([]() -> Forma& { return ::Reloj(); })});
    f.Enlace("Reloj", "Jugador1", {Texto([] { return ::Reloj().Label1; })});
    f.Enlace("Reloj", "Jugador2", {Texto([] { return ::Reloj().Label2; })});
}
const idioma::Registro registroIdioma(idioma::Tramo::Reloj, FilasReloj);

// Repainting colours only Frame1's controls, and it ignores the flag it is passed.
const pintura::Registro registroPintura(pintura::Orden::Reloj, {0, []() -> Forma& { return ::Reloj(); },
                                                                [](const QColor& c, bool) {
                                                                    auto& f = ::Reloj();
                                                                    pintura::ColorearControles({f.Frame1}, c);
                                                                }});

}  // namespace
