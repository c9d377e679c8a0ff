/*
 * Runs the engine panel, where one or two engines play a game, or one engine plays a person. It
 * holds a toolbar, an engine list per side, boxes for the engine's thinking, two clocks and the
 * principal variation. Panel clicks, engine output through the relays, and the five timers all go
 * to `partida_`, which answers with a Decision. `Ejecutar` applies each Decision: it starts or
 * stops timers, writes to the boxes and clocks, sends lines to the engines, ends the game, shows
 * messages and plays the engine's move on the board. The result of that move goes back to the game
 * and yields another Decision. A new game starts in two steps: `NuevaPartida` clears everything,
 * then `Timer3` launches the engines a second later.
 */
#include "engines/Cpu.h"

#include "app/CMensaje.h"
#include "app/Graficos.h"
#include "app/Idioma.h"
#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Sonidos.h"
#include "board/Tavorin.h"
#include "engines/FormLevel2.h"
#include "engines/ListaMotores.h"
#include "engines/Nivel.h"
#include "files/ListaPgn.h"
#include "network/Nuevo.h"
#include "network/Red.h"
#include "platform/Controles.h"
#include "platform/Nombres.h"
#include "platform/PantallaReloj.h"
#include "platform/PictureBox.h"
#include "platform/Relevo.h"
#include "rules/textos.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

// Engine slots, White and Black. They are handed to `partida_` at construction and reached through
// `Ranura`, which gives `Motor2` for Black and `Motor1` for any other side number.
DatosMotor Motor1, Motor2;

namespace {

// Pictures of the toolbar buttons by index.
const char* ImagenBoton(int i) {
    // Indexes 3, 6, 8 and 11 are separators and never get here, because `CrearBarra` skips them
    // first; any other unlisted index has no picture.
    switch (i) {
        case 1: return "motor-empezar";
        case 2: return "motor-detener";
        case 4: return "rendirse";
        case 5: return "tablas";
        case 7: return "retroceder";
        case 9: return "motor-pista";
        case 10: return "motor-mover-ya";
        case 12: return "motor-nivel";
        default: return nullptr;
    }
}

constexpr int kAltoBarra = 24;

// Reads, and in the overload below writes, the text colour of a box through its palette.
QColor ColorDeTexto(const QLineEdit* caja) { return caja->palette().color(QPalette::Text); }

void ColorDeTexto(QLineEdit* caja, const QColor& color) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Text, color);
    caja->setPalette(p);
}

// A clock box: mm:ss; the side's box white while its seconds run, both grey at 0:00.
void MostrarReloj(QLineEdit* propio, QLineEdit* otro, long minutos, long segundos) {
    propio->setText(TextoReloj(minutos, segundos));
    // Both boxes' current colours go in and both come back, so showing one side's clock can also
    // repaint the other side's box.
    const ColoresReloj c = ColoresAlMostrar(minutos, segundos, ColorDeTexto(propio), ColorDeTexto(otro));
    ColorDeTexto(propio, c.propio);
    ColorDeTexto(otro, c.otro);
}

QGroupBox* NuevoMarco(QWidget* padre, const char* nombre) {
    auto* g = new QGroupBox(padre);
    g->setObjectName(nombre);
    return g;
}

QLabel* NuevaEtiqueta(QWidget* padre, const QByteArray& nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    return l;
}

// A box the panel writes and the person only reads.
QLineEdit* NuevaCaja(QWidget* padre, const QByteArray& nombre) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    return t;
}

// The level dialog's settings as the engine game reads them.
PartidaMotores::Nivel NivelElegido() {
    // Passed to `partida_` as a function, so the game reads the dialog's settings when it asks,
    // not when the panel is built. `ComandoNivel` holds whatever the dialog's OK last stored.
    auto& nivel = ::FormLevel2();
    return {nivel.ConReloj(), nivel::Valor(nivel.Valor(forms::FormLevel2::Campo::Minutos)), ComandoNivel};
}

// Maps the game's icon to a message box flag; `Ninguno` gives 0.
long IconoDe(PartidaMotores::Icono icono) {
    switch (icono) {
        case PartidaMotores::Icono::Informacion: return MB_ICONINFORMATION;
        case PartidaMotores::Icono::Parada: return MB_ICONSTOP;
        case PartidaMotores::Icono::Ninguno: break;
    }
    return 0;
}

}  // namespace

namespace forms {

// `Distribuir` reads each frame's layout, so every `Crear*` step must run before it. The panel
// opens at its layout's size hint but at least 410 by 292.
Cpu::Cpu()
    : Forma(Hija, "Cpu"),
      partida_(Motor1, Motor2, Reglas(), {MinutosBlancas, SegundosBlancas}, {MinutosNegras, SegundosNegras},
               NivelElegido) {
    CrearBarra();
    CrearMotores();
    CrearPensamiento();
    CrearRelojes();
    CrearVariante();
    Distribuir();
    CrearTemporizadores();
    resize(layout()->totalSizeHint().expandedTo(QSize(410, 292)));
}

// Fills `Toolbar1[1]` to `[12]`, separators included, so an array index is the button number used
// by `Toolbar1_ButtonClick` and by the tip keys in `FilasCpu`. That gives 12 entries: 4 separators
// and 8 buttons.
void Cpu::CrearBarra() {
    Toolbar1Barra = new QToolBar(this);
    Toolbar1Barra->setObjectName("Toolbar1");
    // The toolbar sits outside the layout at a fixed height. `Distribuir` leaves `kAltoBarra + 2`
    // pixels of top margin for it, and `Form_Resize` keeps it as wide as the panel.
    Toolbar1Barra->setGeometry(0, 0, 400, kAltoBarra);
    Toolbar1Barra->setIconSize(QSize(16, 16));
    for (int i = 1; i <= 12; ++i) {
        bool separador = i == 3 || i == 6 || i == 8 || i == 11;
        Toolbar1[i] = separador ? Toolbar1Barra->addSeparator() : Toolbar1Barra->addAction(QString());
        if (separador) continue;
        Toolbar1[i]->setObjectName(QString("Toolbar1_%1").arg(i));
        if (const char* imagen = ImagenBoton(i))
            Toolbar1[i]->setIcon(QIcon(QString(":/builtin/iconos/") + imagen + ".png"));
        connect(Toolbar1[i], &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }
}

// The engines, one per side.
void Cpu::CrearMotores() {
    Frame1 = NuevoMarco(this, "Frame1");
    Label6 = NuevaEtiqueta(Frame1, "Label6");
    Label7 = NuevaEtiqueta(Frame1, "Label7");
    SMotor1 = new QComboBox(Frame1);
    SMotor1->setObjectName("SMotor1");
    SMotor2 = new QComboBox(Frame1);
    SMotor2->setObjectName("SMotor2");
    for (QComboBox* c : {SMotor1, SMotor2}) {
        // The width comes from 16 characters rather than from the longest engine name, so a long
        // name cannot widen the panel.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(16);
    }
    auto* motores = new QGridLayout(Frame1);
    motores->addWidget(Label6, 0, 0);
    motores->addWidget(SMotor1, 0, 1);
    motores->addWidget(Label7, 1, 0);
    motores->addWidget(SMotor2, 1, 1);
    motores->setColumnStretch(1, 1);
}

// The thinking: depth, score, time, nodes.
void Cpu::CrearPensamiento() {
    Frame2 = NuevoMarco(this, "Frame2");
    auto* pensamiento = new QGridLayout(Frame2);
    // Pointers to the members, so the loop can create them. Row `i` gets the names `Label<i+1>`
    // and `Text<i+1>`.
    const std::array<std::pair<QLabel**, QLineEdit**>, 4> filas{
        {{&Label1, &Text1}, {&Label2, &Text2}, {&Label3, &Text3}, {&Label4, &Text4}}};
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        *filas[i].first = NuevaEtiqueta(Frame2, "Label" + n);
        *filas[i].second = NuevaCaja(Frame2, "Text" + n);
        pensamiento->addWidget(*filas[i].first, i, 0);
        pensamiento->addWidget(*filas[i].second, i, 1);
        // The boxes take the room there is; the labels decide the width.
        (*filas[i].second)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        (*filas[i].second)->setMinimumWidth(90);
    }
    pensamiento->setColumnStretch(1, 1);
}

// The clocks, White above Black.
void Cpu::CrearRelojes() {
    Frame3 = NuevoMarco(this, "Frame3");
    // A black picture box holds both clocks; their base colour is set black below so the boxes
    // blend into it.
    Picture1 = new PictureBox(Frame3, "Picture1");
    Picture1->setBackColor(Qt::black);
    Text6 = NuevaCaja(Picture1, "Text6");
    Text7 = NuevaCaja(Picture1, "Text7");
    QFont grande = Text6->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    for (QLineEdit* t : {Text6, Text7}) {
        t->setFont(grande);
        t->setAlignment(Qt::AlignCenter);
        t->setFrame(false);
        QPalette p = t->palette();
        p.setColor(QPalette::Base, Qt::black);
        t->setPalette(p);
        t->setText("00:00");
        // Room for "00:00" in the bold, larger font plus 16 pixels; the Ignored policy lets the
        // layout give it more.
        t->setMinimumWidth(QFontMetrics(grande).horizontalAdvance("00:00") + 16);
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        ColorDeTexto(t, kRelojParado);
    }
    auto* relojes = new QVBoxLayout(Picture1);
    relojes->addWidget(Text6);
    relojes->addWidget(Text7);
    auto* marcoRelojes = new QVBoxLayout(Frame3);
    marcoRelojes->addWidget(Picture1);
}

// The principal variation.
void Cpu::CrearVariante() {
    Frame4 = NuevoMarco(this, "Frame4");
    Label5 = NuevaEtiqueta(Frame4, "Label5");
    Text5 = NuevaCaja(Frame4, "Text5");
    auto* variante = new QHBoxLayout(Frame4);
    variante->addWidget(Label5);
    variante->addWidget(Text5, 1);
}

// Tight frames: the panel stands above the move list at the shipped places.
void Cpu::Distribuir() {
    // Each frame already has a layout here; a frame built after this call would give a null `l`.
    for (QGroupBox* marco : {Frame1, Frame2, Frame3, Frame4}) {
        QLayout* l = marco->layout();
        l->setContentsMargins(6, 2, 6, 4);
        l->setSpacing(3);
    }
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, kAltoBarra + 2, 6, 4);
    principal->setSpacing(2);
    principal->addWidget(Frame1);
    auto* medio = new QHBoxLayout;
    medio->addWidget(Frame2, 1);
    medio->addWidget(Frame3);
    principal->addLayout(medio);
    principal->addWidget(Frame4);
}

void Cpu::CrearTemporizadores() {
    // `Timer1` (no reply), `Timer2` (castling retry) and `Timer3` (delayed start) fire once.
    // `Timer4` and `Timer5` tick the White and Black clocks every 100 ms until they are stopped.
    auto temporizador = [this](int ms, bool unaVez) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(unaVez);
        return t;
    };
    Timer1 = temporizador(1000, true);
    Timer2 = temporizador(2000, true);
    Timer3 = temporizador(1000, true);
    // The clocks count the seconds elapsed on the clock source, whatever the interval:
    // it only sets how soon a second shows.
    Timer4 = temporizador(100, false);
    Timer5 = temporizador(100, false);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5_Timer(); });
}

// Each side gets a fresh relay before any game. The 7 matches the painting registration at the end
// of this file.
void Cpu::Form_Load() {
    NuevoRelevo(1);
    NuevoRelevo(2);
    Disponer();
    PintarVentana(7);
}

void Cpu::Form_Resize() { Toolbar1Barra->setGeometry(0, 0, width(), kAltoBarra); }

// Only ever grows the panel. For example, a layout needing 420 by 300 in a 410 by 292 panel grows
// it to 420 by 300; a smaller need returns early. When `Marco()` is another widget, it grows by
// the same amount so its border stays the same.
void Cpu::Disponer() {
    QLayout* l = layout();
    if (!l) return;
    l->activate();
    const QSize necesario = l->totalMinimumSize().expandedTo(l->totalSizeHint());
    if (necesario.width() <= width() && necesario.height() <= height()) return;
    const QSize nuevo = size().expandedTo(necesario);
    QWidget* m = Marco();
    const QSize borde = m->size() - size();
    if (m != this) m->resize(nuevo + borde);
    resize(nuevo);
    PintarVentana(7);
}

bool Cpu::event(QEvent* evento) {
    // The base handles the event first, so the layout has taken the new texts before `Disponer`
    // measures it.
    const bool r = Forma::event(evento);
    // A text of the new language may need more room.
    if (evento->type() == QEvent::LayoutRequest) Disponer();
    return r;
}

void Cpu::showEvent(QShowEvent* evento) {
    Forma::showEvent(evento);
    Disponer();
}

// Stops both engines before the game state is reset and the relays are freed. The close is
// cancelled and the panel hidden, so the instance returned by `Cpu()` lives on.
void Cpu::Form_Unload(bool& cancelar) {
    cmdTerminar1();
    cmdTerminar2();
    VariableCPUCero();
    partida_.Cerrar();
    Reglas().TipoPartida = tipo_partida::Tipo::Ninguna;
    DescargarDLL();
    if (Visible()) ::ListaPgn().MostrarVentanas();
    cancelar = true;
    Hide();
}

// ---- Slots and engines ------------------------------------------------------------------

DatosMotor& Cpu::Ranura(int n) { return n == turno::Negras ? Motor2 : Motor1; }
// Returns a reference to the pointer so `NuevoRelevo` and `DescargarDLL` can replace it. Black
// gets `mRedir2`, any other side `mRedir`.
Relevo*& Cpu::RelevoDe(int n) { return n == turno::Negras ? mRedir2 : mRedir; }
QComboBox* Cpu::Combo(int n) const { return n == turno::Negras ? SMotor2 : SMotor1; }

// Scans the "Motor" folder under `RutaApp`. `RutasMotor[0]` is an empty path for the "no engine"
// item, so a list index is also an index into `RutasMotor`. With two engines found, the paths are
// {"", a, b} and the lists are {no engine, name a, name b}. Both lists go back to "no engine".
void Cpu::ActualizarCPU() {
    const auto motores = MotoresEncontrados(nombres::RutaReal(RutaApp, "Motor"));
    RutasMotor = QStringList{QString()};
    QStringList nombres;
    for (const MotorEncontrado& m : motores) {
        RutasMotor << m.ruta;
        nombres << m.nombre;
    }
    for (QComboBox* lista : {SMotor1, SMotor2}) {
        lista->clear();
        lista->addItem(TextoSinMotor);
        lista->addItems(nombres);
        lista->setCurrentIndex(0);
    }
}

// Frees the side's old relay before making the next. Each handler checks that its relay is still
// the side's current one before acting.
void Cpu::NuevoRelevo(int n) {
    Relevo*& r = RelevoDe(n);
    if (r) r->Liberar();
    r = new Relevo(this);
    Relevo* este = r;
    // A relay let go raises nothing; these checks keep a late event of an old one out.
    connect(este, &Relevo::DatoRecibido, this, [this, este, n](const QString& t) {
        if (RelevoDe(n) == este) DatoRecibido(n, t);
    });
    connect(este, &Relevo::ErrorRecibido, this, [this, este, n](const QString& t) {
        if (RelevoDe(n) == este) ErrorRecibido(n, t);
    });
    connect(este, &Relevo::ProcesoTerminado, this, [this, este, n] {
        if (RelevoDe(n) == este) MotorTerminado(n);
    });
    // An engine that does not read what it is sent has failed as one that ended.
    connect(este, &Relevo::EntradaAtascada, this, [this, este, n] {
        if (RelevoDe(n) == este) MotorTerminado(n);
    });
}

// Clears the slot's last line and command before anything else. An inactive slot reports success,
// since there is nothing to launch. An active one fails on a missing relay, an empty path or a
// failed launch.
bool Cpu::cmdIniciar(int n) {
    DatosMotor& m = Ranura(n);
    m.UltimaLinea.clear();
    m.Comando.clear();
    if (!m.Activo) return true;
    Relevo* r = RelevoDe(n);
    return r && !m.Ruta.isEmpty() && r->Ejecutar(m.Ruta);
}

bool Cpu::cmdIniciar1() { return cmdIniciar(1); }
bool Cpu::cmdIniciar2() { return cmdIniciar(2); }

void Cpu::cmdTerminar(int n) {
    if (Ranura(n).Activo) Detener(n);
    Terminando = false;
}

// `Terminando` is raised while the engine is told to leave and its relay stopped, so
// `ErrorRecibido` and `MotorTerminado` ignore what the stop itself raises.
void Cpu::Detener(int n) {
    Terminando = true;
    if (Relevo* r = RelevoDe(n)) {
        r->EnviarDato("exit");
        r->EnviarDato("quit");
        r->Detener();
    }
    Terminando = false;
}

void Cpu::cmdTerminar1() { cmdTerminar(1); }
void Cpu::cmdTerminar2() { cmdTerminar(2); }

void Cpu::cmdEnviar(int n) {
    DatosMotor& m = Ranura(n);
    if (!m.Activo) return;
    // Marks the slot's last line as "..." before `Comando` is sent.
    m.UltimaLinea = "...";
    Enviar(n, m.Comando);
}

void Cpu::cmdEnviar1() { cmdEnviar(1); }
void Cpu::cmdEnviar2() { cmdEnviar(2); }

void Cpu::Enviar(int n, const QString& texto) {
    if (Relevo* r = RelevoDe(n)) r->EnviarDato(texto);
}

// With the pointers nulled, `Enviar` and `Detener` do nothing for either side. `cmdIniciar` fails
// for an active slot until `NuevoRelevo` runs again.
void Cpu::DescargarDLL() {
    for (int n : {1, 2}) {
        Relevo*& r = RelevoDe(n);
        if (r) r->Liberar();
        r = nullptr;
    }
}

// Named entry points for each relay's output, with the slot fixed: 1 for `mRedir`, 2 for
// `mRedir2`.
void Cpu::mRedir_DatoRecibido(const QString& texto) { DatoRecibido(1, texto); }
void Cpu::mRedir2_DatoRecibido(const QString& texto) { DatoRecibido(2, texto); }
void Cpu::mRedir_ErrorRecibido(const QString& texto) { ErrorRecibido(1, texto); }
void Cpu::mRedir2_ErrorRecibido(const QString& texto) { ErrorRecibido(2, texto); }

void Cpu::DatoRecibido(int n, const QString& texto) { AnalizarRespuesta(texto, n); }

void Cpu::ErrorRecibido(int n, const QString& texto) {
    (void)n;
    // Errors raised while an engine is being stopped are not the game's business.
    if (Terminando) return;
    // While a stop asked from the panel runs, error texts containing the character '6' are
    // dropped.
    if (DetencionUsuario && texto.contains(u'6')) return;
    Ejecutar(partida_.ErrorDelMotor(texto));
}

void Cpu::MotorTerminado(int n) {
    // An engine ending because the panel stopped it is not reported to the game.
    if (Terminando) return;
    Ejecutar(partida_.MotorTerminado(n));
}

// ---- What the game decides -----------------------------------------------------------------

void Cpu::Ejecutar(const PartidaMotores::Decision& d) {
    using Orden = PartidaMotores::Temporizador;
    // `Arrancar` starts the timer and `Parar` stops it; any other order leaves it as it is.
    auto temporizador = [](QTimer* t, Orden orden) {
        if (orden == Orden::Arrancar) t->start();
        if (orden == Orden::Parar) t->stop();
    };
    // Timers first, then the clocks, boxes, engine writes, ending, messages and finally the move.
    // The offer and the move run `Ejecutar` again, so the Decision that follows them is fully
    // applied before the outer call ends.
    temporizador(Timer1, d.espera);
    temporizador(Timer2, d.enroque);
    temporizador(Timer4, d.reloj[turno::Blancas]);
    temporizador(Timer5, d.reloj[turno::Negras]);
    // Resets only the texts; the boxes keep their colours.
    if (d.relojesACero) {
        Text6->setText("00:00");
        Text7->setText("00:00");
    }
    for (int lado : d.mostrar) {
        // Side `Blancas` is shown in `Text6`, any other side in `Text7`.
        if (lado == turno::Blancas)
            PrintTimerBCPU();
        else
            PrintTimerNCPU();
    }
    if (d.pensamiento) MostrarPensamiento(*d.pensamiento);
    if (d.diagnostico) Text5->setText(*d.diagnostico);
    Retroceder(d.retrocesos);
    for (const auto& e : d.escrituras) Enviar(e.motor, e.texto);
    if (d.fin) Cerrar(*d.fin);
    for (const auto& m : d.mensajes) MostrarMensaje("Tavorin", m.texto, IconoDe(m.icono));
    if (!d.oferta.isEmpty()) {
        // Modal: the reply is given to the game at once, and its Decision runs before `d.jugada`
        // is played.
        const long respuesta = MostrarMensaje("Tavorin", d.oferta, MB_ICONINFORMATION, MB_YESNO);
        Ejecutar(partida_.RespuestaOferta(respuesta == IDYES));
    }
    if (d.jugada) JugarEnTablero(*d.jugada);
    if (d.invertir) red::Orientar(*d.invertir);
}

void Cpu::MostrarPensamiento(const std::array<QString, 5>& pensamiento) {
    // Engines print thinking many times a second: a box is only set when its text
    // changes, and the variation box keeps its text when the line has none.
    const std::array<QLineEdit*, 5> cajas{Text1, Text2, Text3, Text4, Text5};
    // The four thinking boxes take any changed text, even an empty one. The variation box (index
    // 4) takes only a non-empty one.
    for (int i = 0; i < 5; ++i)
        if ((i < 4 || !pensamiento[i].isEmpty()) && cajas[i]->text() != pensamiento[i])
            cajas[i]->setText(pensamiento[i]);
}

// Calls the main window's take-back once per move, so 2 moves give 2 calls. The board repaint flag
// is cleared only when `jugadas` is not 0.
void Cpu::Retroceder(int jugadas) {
    if (jugadas == 0) return;
    for (int i = 0; i < jugadas; ++i) ::Mdi().RetrocesoFuncion();
    RepintarTablero = false;
}

// A `ganador` below 0 records no result. On a loss on time, `LimpiarPanel` leaves the clock texts
// and the game state as they are, so the final times stay shown. Any other ending resets
// everything through `VariableCPUCero`.
void Cpu::Cerrar(const PartidaMotores::Fin& fin) {
    if (fin.sonido) ReproducirSonido(5);
    if (fin.ganador >= 0) AnotarResultado(fin.ganador);
    ApagarRelojes();
    for (int n : {turno::Blancas, turno::Negras})
        if (fin.detener[size_t(n)]) Detener(n);
    if (fin.descargar) DescargarDLL();
    if (fin.porTiempo)
        LimpiarPanel();
    else
        VariableCPUCero();
}

// Unlike `VariableCPUCero`, this does not reset `partida_`, stop `Timer3` or touch the clocks.
void Cpu::LimpiarPanel() {
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5}) t->clear();
    BloquearListas(false);
    for (QTimer* t : {Timer1, Timer2}) t->stop();
    auto& t = ::Tavorin();
    t.OlvidarPartida();
    ReinicioFinal();
    t.MovimientoAnulado();
    ModoPreparar = false;
    PartidaDeFichero = false;
}

// The engine's move is put into the rules state and checked there. A rejected move is undone and
// reported as `Rechazada`; nothing is drawn.
void Cpu::JugarEnTablero(const PartidaMotores::JugadaMotor& j) {
    using Aplicada = PartidaMotores::Aplicada;
    auto& g = Reglas();
    g.PiezaCoronacion = j.jugada.pieza;
    g.Origen = j.jugada.origen;
    g.Destino = j.jugada.destino;
    auto& t = ::Tavorin();
    g.ValidarMovimiento();
    if (!g.MovimientoValido) {
        t.MovimientoAnulado();
        Ejecutar(partida_.JugadaEnTablero(Aplicada::Rechazada));
        return;
    }
    // Read before the board is redrawn and kept for the report at the end.
    const bool enroque = g.MovimientoEnroque;
    // An en passant capture takes the captured pawn off the board by its name.
    if (!g.CapturaAlPaso.empty()) t.SubComoFicha(QString::fromStdString(g.CapturaAlPaso));
    InvertirCoordenadas();
    ::RedibujarFichas();
    ReproducirSonido(3);
    if (g.JaqueMate || g.Ahogado) {
        // Kept before `Ejecutar`, so the ending shown does not depend on what the Decision's steps
        // do to the rules state.
        const bool mate = g.JaqueMate;
        Ejecutar(partida_.JugadaEnTablero(Aplicada::Fin));
        if (mate)
            FinJaqueMate();
        else
            FinAhogado();
        t.MovimientoAnulado();
        return;
    }
    t.MovimientoAnulado();
    Ejecutar(partida_.JugadaEnTablero(Aplicada::Jugada, enroque));
}

// ---- Start of a game ------------------------------------------------------------------------

void Cpu::NuevaPartida() {
    // No new game while the level dialog is open.
    if (::FormLevel2().Visible()) return;
    if (partida_.PreguntarAntesDeEmpezar()) {
        QString texto = TextosIdioma[texto::PartidaEnCurso];
        // '$' in the language text marks a line break; the default button is No.
        texto.replace(u'$', "\r\n");
        if (MostrarMensaje("Tavorin", texto, MB_ICONQUESTION, MB_YESNO, MB_DEFBUTTON2) != IDYES) return;
    }
    cmdTerminar1();
    cmdTerminar2();
    VariableCPUCero();
    DescargarDLL();
    partida_.Olvidar();
    // A list with no items gives index -1, which counts as "no engine" too. With no engine on
    // either side, the game is left to two people and no timer starts.
    if (SMotor1->currentIndex() <= 0 && SMotor2->currentIndex() <= 0) {
        ::Mdi().Player2();
        partida_.EntrePersonas();
        return;
    }
    BloquearListas(true);
    // The engines are launched by `Timer3_Timer` a second later; the lists stay locked until then.
    Timer3->start();
}

QString Cpu::NombreMotor(int n) const { return partida_.NombreMotor(n); }

void Cpu::BloquearListas(bool bloquear) {
    for (QComboBox* lista : {SMotor1, SMotor2}) lista->setEnabled(!bloquear);
}

// Any index 0 or past `RutasMotor` gives an empty path, which fails `cmdIniciar` for an active
// slot.
bool Cpu::PrepararMotor(int n) {
    NuevoRelevo(n);
    cmdTerminar(n);
    const int i = Combo(n)->currentIndex();
    Ranura(n).Ruta = i > 0 && i < RutasMotor.size() ? RutasMotor[i] : QString();
    partida_.Sentar(n, Combo(n)->currentText());
    return cmdIniciar(n);
}

void Cpu::Timer3_Timer() {
    Timer3->stop();
    bool arrancado = true;
    // `PrepararMotor` comes first in each `&&`, so Black is still prepared after White failed. A
    // side with no engine counts as started.
    if (SMotor1->currentIndex() > 0) arrancado = PrepararMotor(turno::Blancas) && arrancado;
    ::Mdi().Player2();
    if (SMotor2->currentIndex() > 0) arrancado = PrepararMotor(turno::Negras) && arrancado;
    Ejecutar(partida_.Empezar(arrancado));
}

// ---- Moves and replies ---------------------------------------------------------------------

void Cpu::GenerarMovimiento() { Ejecutar(partida_.JugadaDePersona()); }

void Cpu::AnalizarRespuesta(const QString& linea, int ranura) { Ejecutar(partida_.Linea(ranura, linea)); }

void Cpu::Timer2_Timer() {
    // Single-shot, but stopped here so it stays stopped if the Decision below does not restart it.
    Timer2->stop();
    Ejecutar(partida_.ReintentarEnroque());
}

// ---- The panel -------------------------------------------------------------------------------

void Cpu::Toolbar1_ButtonClick(int indice) {
    // The numbers match `CrearBarra`; separators and unknown indexes do nothing.
    switch (indice) {
        case 1: NuevaPartida(); return;
        case 2: ToolboxComand(OrdenPanel::Detener); return;
        case 4: ToolboxComand(OrdenPanel::Rendirse); return;
        case 5: ToolboxComand(OrdenPanel::OfrecerTablas); return;
        case 7: ToolboxComand(OrdenPanel::Retroceder); return;
        case 9: Ejecutar(partida_.PedirPista()); return;
        case 10: Ejecutar(partida_.MoverYa()); return;
        case 12: {
            // The level can be changed only while no engine takes part; the dialog first shows the
            // panel of the mode already chosen.
            if (partida_.HayMotor()) return;
            auto& nivel = ::FormLevel2();
            if (const int i = nivel.OpcionElegida(); i >= 0) nivel.MuestraDatos(i);
            nivel.Show();
            return;
        }
        default: return;
    }
}

void Cpu::ToolboxComand(OrdenPanel orden) {
    switch (orden) {
        case OrdenPanel::Detener:
            // True only for the length of this `Ejecutar`, so only error texts arriving while it
            // runs are filtered by `ErrorRecibido`.
            DetencionUsuario = true;
            Ejecutar(partida_.Detener());
            DetencionUsuario = false;
            return;
        case OrdenPanel::Rendirse: Ejecutar(partida_.Rendirse()); return;
        case OrdenPanel::OfrecerTablas: Ejecutar(partida_.OfrecerTablas()); return;
        case OrdenPanel::Retroceder: Ejecutar(partida_.Retroceder()); return;
    }
}

void Cpu::Timer1_Timer() {
    Timer1->stop();
    Ejecutar(partida_.SinRespuesta());
}

// A full reset: the game state, the three one-shot timers, the thinking boxes, both clocks
// (stopped and shown as 00:00), and the locks on the engine lists.
void Cpu::VariableCPUCero() {
    partida_.Reiniciar();
    for (QTimer* t : {Timer1, Timer2, Timer3}) t->stop();
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5}) t->clear();
    ApagarRelojes();
    Text6->setText("00:00");
    Text7->setText("00:00");
    BloquearListas(false);
}

// ---- Engine clocks ------------------------------------------------------------------------------

void Cpu::ApagarRelojes() {
    Timer4->stop();
    Timer5->stop();
}

// Each tick asks the game for that side's clock; any display goes through `Ejecutar`'s `mostrar`.
void Cpu::Timer4_Timer() { Ejecutar(partida_.Tic(turno::Blancas)); }
void Cpu::Timer5_Timer() { Ejecutar(partida_.Tic(turno::Negras)); }

// White shows in `Text6` and Black in `Text7`; each passes the other box as the opposite clock.
void Cpu::PrintTimerBCPU() { MostrarReloj(Text6, Text7, MinutosBlancas, SegundosBlancas); }
void Cpu::PrintTimerNCPU() { MostrarReloj(Text7, Text6, MinutosNegras, SegundosNegras); }

}  // namespace forms

forms::Cpu& Cpu() {
    // Starts null and is handed to `InstanciaForma` on each call.
    static forms::Cpu* f = nullptr;
    return InstanciaForma(f);
}

// ---- Language and painting ------------------------------------------------------

namespace {

void FilasCpu(idioma::Filas& f) {
    using namespace idioma;
    // The toolbar's tips share keys with the main window's.
    const std::pair<int, int> consejos[] = {{9, 4}, {10, 5}, {24, 1}, {25, 2}, {26, 9}, {27, 10}, {28, 12}, {29, 7}};
    for (const auto& [clave, i] : consejos)
        f.Unir("Tips", QString::number(clave), {Consejo([i = i] { return ::Cpu().Toolbar1[i]; })});
    f.Enlace("CPU", "1", {Texto([] { return ::Cpu().Frame1; })});
    f.Enlace("CPU", "2", {Texto([] { return ::Cpu().Frame2; })});
    f.Enlace("CPU", "3", {Texto([] { return ::Cpu().Frame3; })});
    f.Enlace("CPU", "21", {Texto([] { return ::Cpu().Frame4; })});
    f.Enlace("CPU", "4", {Texto([] { return ::Cpu().Label1; })});
    f.Enlace("CPU", "5", {Texto([] { return ::Cpu().Label2; })});
    f.Enlace("CPU", "6", {Texto([] { return ::Cpu().Label3; })});
    f.Enlace("CPU", "7", {Texto([] { return ::Cpu().Label4; })});
    f.Enlace("CPU", "8", {Texto([] { return ::Cpu().Label5; })});
    f.Enlace("CPU", "9", {Leyenda([]() -> Forma& { return ::Cpu(); })});
    // The setter stores the "no engine" text and rebuilds both lists, which also puts both back on
    // "no engine". The getter gives the stored text and the first item of each list.
    f.Especial(
        "CPU", "10",
        [](const QString& v) {
            TextoSinMotor = v;
            ::Cpu().ActualizarCPU();
        },
        [] {
            return QStringList{TextoSinMotor, ::Cpu().SMotor1->itemText(0), ::Cpu().SMotor2->itemText(0)};
        });
}

void FilasRelojCpu(idioma::Filas& f) {
    f.Enlace("Reloj", "Jugador1", {idioma::Texto([] { return ::Cpu().Label6; })});
    f.Enlace("Reloj", "Jugador2", {idioma::Texto([] { return ::Cpu().Label7; })});
}

// These register when the program starts; the controls are only reached when a row is applied,
// through `::Cpu()`.
const idioma::Registro registroIdioma(idioma::Tramo::Cpu, FilasCpu);
const idioma::Registro registroReloj(idioma::Tramo::RelojCpu, FilasRelojCpu);

// Painting order 7 matches `PintarVentana(7)`; the colour goes to the four frames and to the
// clocks' picture box.
const pintura::Registro registroPintura(
    pintura::Orden::Cpu, {7, []() -> Forma& { return ::Cpu(); },
                          [](const QColor& c, bool) {
                              auto& f = ::Cpu();
                              pintura::ColorearControles({f.Frame1, f.Frame2, f.Frame3, f.Frame4, f.Picture1}, c);
                          },
                          24});

}  // namespace
