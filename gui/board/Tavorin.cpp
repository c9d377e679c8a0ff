/*
 * Shows the chess board, paints it, turns mouse input into moves for the rules object, and places
 * the side windows around it. Square and piece pictures come from built-in originals (O*) or from
 * a skin (S*) and are stretched into the working images (R*). PaintTablero draws the squares into
 * PicBuffer and copies them to Fondo, the empty board used to erase single squares; pieces are
 * then drawn over them. During a move, BoardTemp[0] holds the board as it was before the click and
 * BoardTemp[1] holds it without the lifted piece, so a cancel or each drag step repaints from
 * them. Size changes go through DisponerLuego, whose timer runs Timer1_Timer, and that in turn
 * calls Disponer and then places the side windows.
 */
#include "board/Tavorin.h"

#include "app/ApiFunciones.h"
#include "app/CMensaje.h"
#include "app/ColorRgb.h"
#include "app/Graficos.h"
#include "app/Idioma.h"
#include "app/Opciones.h"
#include "app/Variables.h"
#include "board/Apariencia.h"
#include "board/Coronacion.h"
#include "board/FinPartida.h"
#include "board/Geometria.h"
#include "board/Jugadas.h"
#include "board/Sonidos.h"
#include "engines/Cpu.h"
#include "engines/FormLevel2.h"
#include "files/ListaPgn.h"
#include "files/PgnMovimientos.h"
#include "files/SetTableroF.h"
#include "files/fEpd.h"
#include "platform/Controles.h"
#include "platform/Nombres.h"
#include "platform/PictureBox.h"
#include "rules/textos.h"
#include "shell/Lugares.h"
#include "shell/Mdi.h"
#include "shell/Splash.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStyle>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// What the options dialog changes on the board.
[[maybe_unused]] const bool kOpcionesEnlazadas = [] {
    // Runs once during static initialisation. Each hook looks the board up through ::Tavorin()
    // only when the options dialog calls it, not when the hook is stored.
    opciones::Enlaces& e = opciones::Enlazadas();
    e.ocultarMarcos = [] { ::Tavorin().OcultarMarcos(); };
    e.coordenadas = [] { ::Tavorin().LetrasNumeros(); };
    e.borde = [] {
        // New squares, then every piece again over them without erasing or frames.
        ::Tavorin().PaintTablero();
        ::Tavorin().PaintFichasResice();
    };
    e.disponer = [] { ::Tavorin().DisponerLuego(); };
    // RFichas[1] is the first piece picture (NombreFicha names it "peonb"); its height is the side
    // of one piece.
    e.ladoFichas = [] { return ::Tavorin().RFichas[1].height(); };
    e.leerApariencia = [](const QString& carpeta) {
        auto& t = ::Tavorin();
        // Hands the folder and the three skin picture arrays to apariencia::Leer and returns its
        // result unchanged.
        return apariencia::Leer(carpeta, t.SFichas, t.SMascara, t.SCuadro);
    };
    e.ladoApariencia = [] { return ::Tavorin().SCuadro[1].width(); };
    // A hidden board is left alone. Otherwise it is resized, relabelled and repainted from the
    // current working images, and a full layout is queued on the timer.
    e.aparienciaRechazada = [] {
        auto& t = ::Tavorin();
        if (!t.Visible()) return;
        t.Resice();
        t.LetrasNumeros();
        t.PaintTablero();
        t.PaintFichas();
        t.RefrescarTablero();
        t.DisponerLuego();
    };
    return true;
}();

// The windows that stand beside the board, in the order in which they make room.
const char* const kLaterales[] = {"Jugadas",  "Chat",           "Reloj",       "Ranking", "Cpu",
                                  "ListaPgn", "PgnMovimientos", "SetTableroF", "fEpd",    "ColorRgb"};

// Matches on objectName only, so a window counts as a side window only if its name is exactly one
// of kLaterales.
bool EsLateral(const QWidget& w) {
    for (const char* n : kLaterales)
        if (w.objectName() == QLatin1String(n)) return true;
    return false;
}

// The windows of a task the user has just begun (saving, setting up, choosing a
// position or the colours), for which the main window grows when its area has no room.
bool EsDeTarea(const QWidget& w) {
    // A subset of kLaterales. DisponerLaterales passes the index of such a window to
    // lugares::Disponer only when that window is the one just opened.
    for (const char* n : {"ListaPgn", "SetTableroF", "fEpd", "ColorRgb"})
        if (w.objectName() == QLatin1String(n)) return true;
    return false;
}

// The side windows shown now, in the order of kLaterales.
std::vector<Forma*> LateralesAbiertas() {
    // The outer loop runs over names, so the result follows kLaterales and not the order in which
    // widgets were created. Two visible windows with the same name would both be listed.
    std::vector<Forma*> abiertas;
    for (const char* n : kLaterales)
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<Forma*>(w); f && f->objectName() == QLatin1String(n) && f->Visible())
                abiertas.push_back(f);
    return abiertas;
}

// A window's outer rectangle in pixels of the main window's area.
QRect Rectangulo(const Forma& f) {
    // Rounds to the nearest pixel: at 15 twips per pixel, for example, 1000 twips gives 66.67,
    // which becomes 67.
    auto px = [](double twips) { return int(std::lround(twips / TwipsPorPixel)); };
    return {px(f.Left()), px(f.Top()), px(f.Width()), px(f.Height())};
}

// What the main window's area shows, in pixels: its viewport less the scroll bars
// that the board and the windows reaching past it (`contenido`, their union) bring
// (they may not have come yet). A main window asked to be maximised shows what the
// screen will give it, though the window system may not have made it so yet.
QSize VistaDelArea(const QMdiArea& area, const QRect& contenido) {
    // maximumViewportSize is the viewport with no scroll bars, so it is the most the area can
    // show.
    QSize maximo = area.maximumViewportSize();
    const QWidget* principal = area.window();
    // When maximised, the screen's free size minus the window's overhead (frame size less
    // viewport) is used if it is larger than the viewport size.
    if (principal->windowState() & Qt::WindowMaximized)
        if (const QScreen* pantalla = principal->screen())
            maximo = maximo.expandedTo(pantalla->availableGeometry().size() -
                                       (principal->frameGeometry().size() - area.maximumViewportSize()));
    // The scroll bar's thickness in the area's own style.
    const int barra = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    const int derecha = contenido.x() + contenido.width(), abajo = contenido.y() + contenido.height();
    QSize vista = maximo;
    // A bar along one edge may make room short for the other.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        if (derecha > vista.width()) vista.setHeight(maximo.height() - barra);
        if (abajo > vista.height()) vista.setWidth(maximo.width() - barra);
    }
    // A bar thicker than the room left would make a negative size, so the result is clamped to
    // zero.
    return vista.expandedTo(QSize(0, 0));
}

// The board and the windows in the area together.
QRect Contenido(const QRect& tablero, const std::vector<QRect>& lugares,
                const std::vector<lugares::Lateral>& ventanas) {
    // Windows with propia set are top-level windows of their own; they do not scroll the area and
    // are left out of the union.
    QRect todo = tablero;
    for (size_t i = 0; i < lugares.size(); ++i)
        if (!ventanas[i].propia) todo |= lugares[i];
    return todo;
}

// How much more the main window's area can show once the window has grown as far as
// the free part of its screen allows: nothing while it is maximised, minimised or not
// shown.
QSize Holgura(const QWidget& principal) {
    // Example: a free screen area of 1920×1040 and a frame of 1200×800 give 720×240 of room. If
    // the frame is larger, the negative result is clamped to 0.
    const QScreen* pantalla = principal.screen();
    const auto estados = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!pantalla || !principal.isVisible() || (principal.windowState() & estados)) return {0, 0};
    return (pantalla->availableGeometry().size() - principal.frameGeometry().size()).expandedTo(QSize(0, 0));
}

// The free part of the main window's screen, in pixels of its area.
QRect PantallaLibre(const QMdiArea& area) {
    // Moving the screen rectangle by the negative of the area's global origin expresses it in the
    // area's coordinates. With no screen the result is an empty rectangle.
    const QScreen* pantalla = area.window()->screen();
    return pantalla ? pantalla->availableGeometry().translated(-area.mapToGlobal(QPoint(0, 0))) : QRect();
}

// The main window grown by so many pixels, and moved left and up as far as it takes to
// stay on the free part of its screen.
void Crecer(const QSize& crecimiento) {
    // The size grows in twips. The left edge is first pulled back so the right edge stays inside
    // the free area, then pushed up to at least the free left edge. When the window is wider than
    // the screen, its left edge therefore wins.
    auto& m = ::Mdi();
    const QRect libre = m.screen() ? m.screen()->availableGeometry() : QRect();
    lugares::Lugar l = m.Lugar();
    l.width += double(crecimiento.width()) * TwipsPorPixel;
    l.height += double(crecimiento.height()) * TwipsPorPixel;
    // Example in pixels: free area x 0..1920, window left 1500, width 600 after growing: min(1500,
    // 1320) = 1320, and max(0, 1320) keeps it at 1320.
    l.left = std::max(double(libre.x()) * TwipsPorPixel,
                      std::min(l.left, double(libre.x() + libre.width()) * TwipsPorPixel - l.width));
    l.top = std::max(double(libre.y()) * TwipsPorPixel,
                     std::min(l.top, double(libre.y() + libre.height()) * TwipsPorPixel - l.height));
    m.Situar(l);
}

// Moves a window to the place's corner, when it is elsewhere.
void Llevar(Forma& f, const QRect& lugar) {
    // Compares the corners in pixels, so twip rounding alone never moves a window. The size is
    // never changed.
    if (lugar.topLeft() == Rectangulo(f).topLeft()) return;
    f.setLeft(double(lugar.x()) * TwipsPorPixel);
    f.setTop(double(lugar.y()) * TwipsPorPixel);
}

// A missing or non-numeric setting reads as 0, which Form_Load treats as "not yet asked".
long RegistroPendiente(ajustes::Clave clave) {
    auto v = controles::AEntero(ajustes::Leer(clave));
    return v ? *v : 0;
}

// The side is at least 1, so a zero or negative size still gives a valid white image.
QImage Cuadrada(int lado) {
    QImage img(std::max(1, lado), std::max(1, lado), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

}  // namespace

// Indices 1 to 6 are the white pieces and 7 to 12 the black ones. Index 0 and anything
// rules::EsPieza rejects give an empty name.
const char* NombreFicha(int pieza) {
    static const char* const nombres[13] = {"",      "peonb",  "torreb",   "caballob", "alfilb", "damab", "reyb",
                                            "peonn", "torren", "caballon", "alfiln",   "daman",  "reyn"};
    return rules::EsPieza(pieza) ? nombres[pieza] : "";
}

int TamanoTablero() { return ::Opciones().Tamano(); }

namespace forms {

// Adapter through which the rules object calls back into the board. It holds a reference to the
// board, so the destructor unregisters it before the board goes away.
class Tavorin::Anfitrion : public rules::RulesHost {
public:
    explicit Anfitrion(Tavorin& t) : t_(t) {}

    // With any input other than the mouse it only asks. A return of 0 is taken as a cancel.
    int Coronacion(int color) override {
        if (!t_.entradaRaton_) return ::Coronacion().Preguntar(color);
        // A move from the mouse shows the pawn on its last rank, framed, while the user
        // chooses; a cancel puts back the frames of the move before.
        struct Marco {
            QPoint lugar;
            bool visible;
        };
        // Saves where both move frames stood, and whether they were shown, before
        // MostrarCoronacion redraws them.
        std::array<Marco, 2> antes;
        for (int i = 0; i < 2; ++i) antes[i] = {t_.Shape1[i]->pos(), !t_.Shape1[i]->isHidden()};
        t_.MostrarCoronacion();
        const int pieza = ::Coronacion().Preguntar(color);
        if (pieza != 0) return pieza;
        for (int i = 0; i < 2; ++i) {
            t_.Shape1[i]->move(antes[i].lugar);
            t_.Shape1[i]->setVisible(antes[i].visible);
        }
        return pieza;
    }
    bool ListaPgnVisible() const override { return NavegandoPgn(); }
    // True when DatosPartida has a second entry that is not empty.
    bool ReproduciendoPartida() const override { return DatosPartida.size() > 1 && !DatosPartida[1].isEmpty(); }
    // The coordinates come in board terms and are mirrored for an inverted board, because
    // RedibujarFichas works in screen squares.
    void DibujarTorreEnroque(int xOrigen, int yOrigen, int xDestino, int yDestino) override {
        const bool invertido = t_.Invertido();
        // The mouse's own picture has the king dragged away: back to the board as it was.
        if (t_.entradaRaton_) t_.CopiarTablero(t_.PicBuffer, t_.BoardTemp[0]);
        t_.RedibujarFichas(geometria::Espejo(xOrigen, invertido), geometria::Espejo(yOrigen, invertido),
                           geometria::Espejo(xDestino, invertido), geometria::Espejo(yDestino, invertido),
                           Reglas().FichaOrigen);
    }
    void OcultarMarcador() override { t_.Shape->hide(); }
    void JugadasCambiadas() override { ::Jugadas().ActualizarTextos(); }
    void SubComoFicha(const std::string& casilla) override { t_.SubComoFicha(QString::fromStdString(casilla)); }
    // An index outside TextosIdioma gives an empty string instead of reading past the end.
    std::string TextoIdioma(int n) const override {
        return (n >= 0 && n < int(TextosIdioma.size())) ? TextosIdioma[n].toStdString() : std::string();
    }
    void MostrarMensaje(const std::string& titulo, const std::string& texto, int icono) override {
        ::MostrarMensaje(QString::fromStdString(titulo), QString::fromStdString(texto), icono);
    }

private:
    Tavorin& t_;
};

// PicBuffer is the visible picture. Margen, a black frame behind it, gives it a border. Fondo,
// BoardTemp and DragDro stay hidden and serve only as buffers or geometry. Mouse tracking lets
// moves with no button pressed reach PicBuffer_MouseMove for cursor feedback. The event filter
// sends PicBuffer's mouse events to eventFilter.
Tavorin::Tavorin() : Forma(Hija, "Tavorin") {
    Margen = new QFrame(this);
    Margen->setObjectName("Margen");
    Margen->setStyleSheet("QFrame#Margen { background: black; }");
    Margen->hide();
    Fondo = new PictureBox(this, "Fondo");
    Fondo->hide();
    for (int i = 0; i < 2; ++i) {
        BoardTemp[i] = new PictureBox(this, QString("BoardTemp_%1").arg(i));
        BoardTemp[i]->hide();
    }
    PicBuffer = new PictureBox(this, "PicBuffer");
    PicBuffer->move(18, 12);
    PicBuffer->resize(320, 320);
    PicBuffer->setMouseTracking(true);
    PicBuffer->installEventFilter(this);
    DragDro = new QWidget(this);
    DragDro->setObjectName("DragDro");
    DragDro->hide();
    // The second and third arguments are the hot spot within each cursor picture.
    DragMano = QCursor(QPixmap(":/builtin/cursor-mano.png"), 16, 18);
    DragStop = QCursor(QPixmap(":/builtin/cursor-stop.png"), 16, 16);
    CursorTablero = QCursor(QPixmap(":/builtin/cursor-tablero.png"), 12, 3);
    // The marker and the frames: thin borders over the picture, mouse goes through.
    auto forma = [this](const QString& nombre, const char* color) {
        auto* f = new QFrame(PicBuffer);
        f->setObjectName(nombre);
        f->setStyleSheet(QString("QFrame#%1 { border: 1px solid %2; background: transparent; }").arg(nombre, color));
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        f->resize(40, 40);
        f->hide();
        return f;
    };
    // Green marks the selected square, red the two squares of the last move. As children of
    // PicBuffer their positions are in picture pixels, which Marco relies on.
    Shape = forma("Shape", "#00ff00");
    for (int i = 0; i < 2; ++i) Shape1[i] = forma(QString("Shape1_%1").arg(i), "#ff0000");
    QFont letra("Sans Serif");
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    // Eight file letters and eight rank numbers of 12×14 pixels; LetrasNumeros places them and
    // RotularBordes sets their text.
    for (int i = 0; i < 8; ++i) {
        Letras[i] = new QLabel(this);
        Letras[i]->setObjectName(QString("Letras_%1").arg(i));
        Numeros[i] = new QLabel(this);
        Numeros[i]->setObjectName(QString("Numeros_%1").arg(i));
        for (QLabel* l : {Letras[i], Numeros[i]}) {
            l->setFont(letra);
            l->setAlignment(Qt::AlignCenter);
            l->setAttribute(Qt::WA_TranslucentBackground);
            l->resize(12, 14);
        }
    }
    // Every DisponerLuego restarts this 30 ms timer, so several requests in a row give one layout;
    // Timer1_Timer stops it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(30);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Each piece has a picture and a mask whose file name ends in "f"; DibujarPieza needs both.
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        OFichas[i] = QImage(QString(":/builtin/%1.png").arg(NombreFicha(i)));
        OMascara[i] = QImage(QString(":/builtin/%1f.png").arg(NombreFicha(i)));
    }
    OCB = QImage(":/builtin/cuadrob.png");
    OCN = QImage(":/builtin/cuadron.png");
    // If a square resource is missing, a plain square is used instead (white for light, a fixed
    // dark colour for dark) so painting still works.
    if (OCB.isNull()) OCB = Cuadrada(40);
    if (OCN.isNull()) {
        OCN = Cuadrada(40);
        OCN.fill(QColor(120, 90, 60));
    }
    resize(380, 380);
    // The rules object calls back through this host from now on; the destructor clears it.
    anfitrion_ = std::make_unique<Anfitrion>(*this);
    Reglas().FijarHost(anfitrion_.get());
    PrepararFicheros();
    // Each window that opens and is a side window is moved out of the board's way.
    Forma::FijarAlAbrir([this](Forma& f) {
        if (EsLateral(f)) ApartarDelTablero(f);
    });
    // A window inside the main window that hides with the keyboard gives it back to the
    // board, which has it at start-up.
    Forma::FijarFocoAlOcultar([this]() -> QWidget* { return this; });
}

// Clears all three hooks so that no callback reaches a board that has been destroyed.
Tavorin::~Tavorin() {
    Forma::FijarAlAbrir(nullptr);
    Forma::FijarFocoAlOcultar(nullptr);
    Reglas().FijarHost(nullptr);
}

void Tavorin::Form_Load() {
    // The board is the program's main content: its window can be minimised, not closed.
    if (QWidget* marco = Forma::Marco(); marco != this)
        marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinimizeButtonHint);
    // The order matters: settings, language and skin come first, then the colour and resolution
    // checks, file associations, images and finally the layout. A missing or empty ini file, or a
    // missing language file, ends the program through Terminar(1).
    auto& splash = ::Splash();
    auto& opciones = ::Opciones();
    SaltoLinea = "\r\n";
    splash.Progreso("Cargando configuración...");
    FijarRutaIni();
    if (!ExisteFichero(FicheroIni)) Terminar(1);
    // An empty, binary or unreadable Default.ini holds no settings: as if it were missing.
    if (!IniConAjustes(FicheroIni)) {
        MostrarMensaje("Tavorin", "El fichero Default.ini no se ha encontrado.", MB_ICONINFORMATION);
        Terminar(1);
    }
    LeerOpciones();

    splash.Progreso("Cargando idioma...");
    ListarIdiomas([] {
        ::Mdi().SituarVentanas();
        ::Mdi().Unload();
    });
    const QString idioma = ajustes::Leer(ajustes::Clave::Idioma);
    opciones.ElegirIdioma(idioma);
    if (opciones.IdiomaElegido().isEmpty()) {
        MostrarMensaje("Tavorin", "Fichero de idioma no encontrado.");
        Terminar(1);
    }
    const QString apariencia = ajustes::Leer(ajustes::Clave::Apariencia);
    // A skin other than the current one is looked up by ElegirApariencia; otherwise the skin list
    // is refreshed and the current one is marked.
    if (apariencia != AparienciaActual) {
        ElegirApariencia(apariencia);
    } else {
        opciones.ActualizarSkins();
        opciones.MarcarApariencia(AparienciaActual);
    }
    tablero::Llamar(tablero::Enlazadas().leerPuntuacion);
    QScreen* pantalla = splash.screen() ? splash.screen() : QGuiApplication::primaryScreen();
    ComprobarColores(pantalla);
    ComprobarResolucion(pantalla);
    if (NickLocal.isEmpty()) tablero::Llamar(tablero::Enlazadas().pedirNick);

    splash.Progreso("Registrando extensión...");
    // A key that reads 0 means "not done". The tvp type is registered without asking. For pgn and
    // epd the user is asked, and only the No branch writes "1" here, so that question is not asked
    // again.
    if (RegistroPendiente(ajustes::Clave::RegitTvp) == 0)
        RegistrarExtension(1, ".tvp", "tvpfile", "tvpfile", "Tavorin", "tvpfile");
    if (RegistroPendiente(ajustes::Clave::RegitPgn) == 0) {
        if (MostrarMensaje("Tavorin", MensajeNumero(texto::AsociarPgn), MB_ICONQUESTION, MB_YESNO) == IDYES)
            RegistrarExtension(2, ".pgn", "pgnfile", "pgnfile", "Tavorin", "pgnfile");
        else
            ajustes::Escribir(ajustes::Clave::RegitPgn, "1");
    }
    if (RegistroPendiente(ajustes::Clave::RegitEpd) == 0) {
        if (MostrarMensaje("Tavorin", MensajeNumero(texto::AsociarEpd), MB_ICONQUESTION, MB_YESNO) == IDYES)
            RegistrarExtension(3, ".epd", "epdfile", "epdfile", "Tavorin", "epdfile");
        else
            ajustes::Escribir(ajustes::Clave::RegitEpd, "1");
    }

    splash.Progreso("Cargando imágenes...");
    // CrearImagenes clears the images before the originals or the skin are copied into them.
    // TamanoImagenes then sets the working size, and Disponer stretches the sources to it.
    CrearImagenes();
    if (opciones.AparienciaElegida() == AparienciaActual) {
        CopiarOriginales();
    } else {
        opciones.Skins();
        CopiarApariencia();
    }
    PonerFichas();
    const int lado = TamanoTablero();
    TamanoImagenes(lado);
    Disponer();
    PicBuffer->Refresh();
    // All zeros makes Marco place the frames from where they stand now.
    Marco(0, 0, 0, 0);
    // After TamanoImagenes both square pictures are lado×lado, so either axis gives the same
    // square size.
    AltoCasilla = RCuadro[1].width();
    AnchoCasilla = RCuadro[2].height();
    ::Mdi().SituarVentanas();
    // Entry 0 of ColaEnvio is kept; entries 1 onwards are emptied.
    for (int i = 1; i < int(ColaEnvio.size()); ++i) ColaEnvio[i].clear();
    tablero::Llamar(tablero::Enlazadas().atenuarReloj);
    NumColaEnvio = 0;
    ::ListaPgn().AjustarCabecera();
}

void Tavorin::Form_Activate() {
    auto& splash = ::Splash();
    if (splash.MostrandoProgreso()) splash.Unload();
    if (splash.MostrandoProgreso()) splash.Tshow();
}

// The window system gives a hidden child window its size only once it shows: the
// background that the layout painted is painted again for the size it gets.
void Tavorin::Form_Resize() {
    // Only a background that exists and differs in size from the window is repainted, so an
    // unchanged size costs nothing.
    if (!Picture().isNull() && Picture().size() != size()) PintarVentana(1);
}

// ---- Options and windows --------------------------------------------------------

void Tavorin::LeerOpciones() {
    // Settings are loaded before the window background is painted and the engine levels are read.
    ajustes::Cargar();
    PintarVentana(0);
    ::FormLevel2().CargarLevel();
}

void Tavorin::ElegirApariencia(const QString& nombre) {
    auto& o = ::Opciones();
    o.ActualizarSkins();
    // The folder is apariencias/<name>/ under RutaApp. An empty name, or a folder that does not
    // exist, leaves the current skin marked.
    CarpetaApariencia = nombres::RutaReal(RutaApp, "apariencias/" + nombre + "/");
    if (!nombre.isEmpty() && QDir(CarpetaApariencia).exists())
        o.MarcarApariencia(nombre);
    else
        o.MarcarApariencia(AparienciaActual);
}

// ---- Pictures and layout --------------------------------------------------------

void Tavorin::CrearImagenes() {
    // Clears every piece's skin and working images. Of the squares, only index 2 is cleared; index
    // 1 is left as it was.
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        SMascara[i] = QImage();
        RMascara[i] = QImage();
        SFichas[i] = QImage();
        RFichas[i] = QImage();
    }
    RCuadro[2] = QImage();
    SCuadro[2] = QImage();
}

// QImage assignment shares pixel data until one side changes, so this copy costs nothing.
void Tavorin::CopiarOriginales() {
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        RMascara[i] = OMascara[i];
        RFichas[i] = OFichas[i];
    }
    RCuadro[1] = OCB;
    RCuadro[2] = OCN;
}

void Tavorin::CopiarApariencia() {
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        RMascara[i] = SMascara[i];
        RFichas[i] = SFichas[i];
    }
    RCuadro[1] = SCuadro[1];
    RCuadro[2] = SCuadro[2];
}

// Casillas is indexed [column][row], rows 1 and 2 being white's. The back rank follows kPrimera,
// so column 4 gets the queen and column 5 the king. Black's pieces are the white values plus
// rules::DistanciaNegras. kPrimera[0] is never read because columns start at 1.
void Tavorin::PonerFichas() {
    auto& c = Reglas().Casillas;
    using namespace rules;
    static const int kPrimera[9] = {0,         TorreBlanca, CaballoBlanco, AlfilBlanco, DamaBlanca,
                                    ReyBlanco, AlfilBlanco, CaballoBlanco, TorreBlanca};
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) c[x][y] = 0;
        c[x][2] = rules::PeonBlanco;
        c[x][7] = rules::PeonNegro;
        c[x][1] = kPrimera[x];
        c[x][8] = kPrimera[x] + rules::DistanciaNegras;
    }
}

// Each source is stretched to the current size of its working image (40×40 if that image is null).
// A null source becomes a white square. Pieces and masks use fast scaling, which does not blend
// pixels, so the masks keep exactly their colours for the raster operations in DibujarPieza.
// Squares use smooth scaling.
void Tavorin::ResiceImagenes() {
    const bool original = ::Opciones().AparienciaElegida() == AparienciaActual;
    auto estirar = [](const QImage& fuente, const QImage& destino, Qt::TransformationMode modo) {
        QSize tam = destino.isNull() ? QSize(40, 40) : destino.size();
        if (fuente.isNull()) return Cuadrada(tam.width()).scaled(tam);
        return fuente.convertToFormat(QImage::Format_RGB32).scaled(tam, Qt::IgnoreAspectRatio, modo);
    };
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        RFichas[i] = estirar(original ? OFichas[i] : SFichas[i], RFichas[i], Qt::FastTransformation);
        RMascara[i] = estirar(original ? OMascara[i] : SMascara[i], RMascara[i], Qt::FastTransformation);
    }
    RCuadro[1] = estirar(original ? OCB : SCuadro[1], RCuadro[1], Qt::SmoothTransformation);
    RCuadro[2] = estirar(original ? OCN : SCuadro[2], RCuadro[2], Qt::SmoothTransformation);
}

// Only sets sizes: white squares of side lado. ResiceImagenes later stretches the real pictures
// into them, so this must run before Disponer.
void Tavorin::TamanoImagenes(int lado) {
    for (int i = rules::PrimeraPieza; i <= rules::UltimaPieza; ++i) {
        RFichas[i] = Cuadrada(lado);
        RMascara[i] = Cuadrada(lado);
    }
    RCuadro[1] = Cuadrada(lado);
    RCuadro[2] = Cuadrada(lado);
}

// The order matters. Resice needs the new square size, LetrasNumeros needs PicBuffer's new size,
// and PaintFichasResice needs AnchoCasilla to be updated first, because RedibujarFichas computes
// pixels from it.
void Tavorin::Disponer() {
    ResiceImagenes();
    update();
    Resice();
    LetrasNumeros();
    PaintTablero();
    AnchoCasilla = RCuadro[1].width();
    AltoCasilla = RCuadro[1].height();
    PaintFichasResice();
    PintarVentana(1);
}

// PicBuffer becomes eight squares by eight, and Fondo takes the same geometry so that both images
// line up pixel for pixel. The window size in twips is the picture's size plus fixed margins of
// 880 and 580.
void Tavorin::Resice() {
    const int w = RCuadro[1].width(), h = RCuadro[1].height();
    PicBuffer->resize(8 * w, 8 * h);
    Fondo->setGeometry(PicBuffer->geometry());
    Shape->resize(w, h);
    Shape1[0]->resize(w, h);
    Shape1[1]->resize(w, h);
    setHeight(double(PicBuffer->height()) * TwipsPorPixel + 880);
    setWidth(double(PicBuffer->width()) * TwipsPorPixel + 580);
    // Two pixels around PicBuffer on each side. Lowering it keeps it behind the picture, so only
    // the border shows.
    Margen->setGeometry(PicBuffer->x() - 2, PicBuffer->y() - 2, PicBuffer->width() + 4, PicBuffer->height() + 4);
    Margen->show();
    Margen->lower();
}

// Example with a 320-pixel picture at (18,12) and 12×14 labels: fila and columna are 40. Letras[0]
// goes to x = 18 + 0 + 20 − 6 = 32 and y = 12 + 320 + 3 = 335. Numeros[0] goes to x = 9 − 6 = 3
// and y = 12 + 280 + 20 − 7 = 305, next to the bottom row.
void Tavorin::LetrasNumeros() {
    const bool visibles = ::Opciones().Coordenadas();
    for (int i = 0; i < 8; ++i) {
        Letras[i]->setVisible(visibles);
        Numeros[i]->setVisible(visibles);
    }
    const long fila = std::lrint(PicBuffer->height() / 8.0);
    const long columna = std::lrint(PicBuffer->width() / 8.0);
    RotularBordes(::Mdi().TableroInvertido());
    const long mediaFila = std::lrint(fila / 2.0);
    const long mediaAlto = std::lrint(Numeros[0]->height() / 2.0);
    const long mediaColumna = std::lrint(columna / 2.0);
    const long mediaAncho = std::lrint(Letras[0]->width() / 2.0);
    for (int i = 0; i < 8; ++i) {
        Letras[i]->move(int(PicBuffer->x() + i * columna + mediaColumna - mediaAncho),
                        int(PicBuffer->y() + 8 * fila + 3));
        Numeros[i]->move(PicBuffer->x() / 2 - Numeros[i]->width() / 2,
                         int(PicBuffer->y() + (7 - i) * fila + mediaFila - mediaAlto));
    }
}

// Returns without painting while the square pictures have no size yet. The top-left square, where
// (c + r) is even, gets the light picture.
void Tavorin::PaintTablero() {
    const int w = RCuadro[1].width(), h = RCuadro[1].height();
    if (w <= 0 || h <= 0 || RCuadro[2].isNull()) return;
    PicBuffer->Cls();
    Fondo->Cls();
    {
        QPainter p(&PicBuffer->Imagen());
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) p.drawImage(c * w, r * h, (c + r) % 2 == 0 ? RCuadro[1] : RCuadro[2]);
    }
    // The grid lines go into PicBuffer before Fondo is copied from it, so erasing a square from
    // Fondo keeps its lines.
    if (::Opciones().Borde()) PintarBordeTablero();
    Fondo->resize(PicBuffer->size());
    Fondo->Imagen() = PicBuffer->Imagen().copy();
    PicBuffer->Refresh();
    Fondo->Refresh();
}

// ---- Pieces and squares ------------------------------------------------------------

void Tavorin::DibujarPieza(QImage& destino, long x, long y, int ficha) const {
    if (ficha < 1 || ficha > 12) return;
    const QRect cuadro(0, 0, int(AnchoCasilla), int(AltoCasilla));
    QPainter p(&destino);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(int(x), int(y)), RMascara[ficha], cuadro);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(QPoint(int(x), int(y)), RFichas[ficha], cuadro);
}

// Source mode overwrites rather than blends. The same rectangle is read and written, so this puts
// back one square exactly as the source has it, for example from Fondo to erase a piece.
void Tavorin::CopiarCuadro(PictureBox* destino, const PictureBox* fuente, long x, long y) {
    QPainter p(&destino->Imagen());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r{int(x), int(y), int(AnchoCasilla), int(AltoCasilla)};
    p.drawImage(r.topLeft(), fuente->Imagen(), r);
}

// A destination smaller than eight squares is replaced by a copy of that region, which also lets
// buffers shrunk by BorrarTemporales grow again. Otherwise only the top-left eight squares are
// overwritten and any pixels beyond them stay.
void Tavorin::CopiarTablero(PictureBox* destino, const PictureBox* fuente) {
    const QRect r(0, 0, int(8 * AnchoCasilla), int(8 * AltoCasilla));
    QImage& d = destino->Imagen();
    if (d.width() < r.width() || d.height() < r.height()) {
        d = fuente->Imagen().copy(r);
    } else {
        QPainter p(&d);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), fuente->Imagen(), r);
    }
    destino->Refresh();
}

void Tavorin::OcultarMarcador() { Shape->hide(); }

void Tavorin::OcultarMarcos() {
    Shape1[0]->hide();
    Shape1[1]->hide();
}

void Tavorin::MostrarTableroVacio() {
    PicBuffer->Imagen() = Fondo->Imagen().copy();
    PicBuffer->Refresh();
}

void Tavorin::RefrescarTablero() { PicBuffer->Refresh(); }

// n must be 0 or 1, the two BoardTemp buffers.
void Tavorin::Instantanea(int n) {
    PictureBox* copia = BoardTemp[size_t(n)];
    copia->Imagen() = PicBuffer->Imagen().copy(0, 0, int(8 * AnchoCasilla), int(8 * AltoCasilla));
    copia->Refresh();
}

void Tavorin::GuardarTablero(int n) { CopiarTablero(BoardTemp[size_t(n)], PicBuffer); }

void Tavorin::RecuperarTablero(int n) { CopiarTablero(PicBuffer, BoardTemp[size_t(n)]); }

// Makes BoardTemp[1] the empty board, ready for pieces to be drawn into it.
void Tavorin::VaciarCopia() {
    BoardTemp[1]->Imagen() = Fondo->Imagen().copy();
    BoardTemp[1]->Refresh();
}

// PaintFichas draws into PicBuffer only outside PGN navigation and setup. In the enCopia branch
// PicBuffer is therefore taken from BoardTemp[1] after the pieces are drawn; in the other branch
// PicBuffer is reset to the empty board before they are drawn.
void Tavorin::RepintarDesdeFondo(bool enCopia) {
    BoardTemp[1]->resize(PicBuffer->size());
    BoardTemp[1]->Imagen() = Fondo->Imagen().copy();
    if (enCopia) {
        PaintFichas();
        PicBuffer->Imagen() = BoardTemp[1]->Imagen().copy();
    } else {
        PicBuffer->Imagen() = Fondo->Imagen().copy();
        PaintFichas();
    }
    BoardTemp[1]->Refresh();
    PicBuffer->Refresh();
}

// Only the part of Fondo the size of PicBuffer's scale area is copied, and the result is copied
// back onto PicBuffer.
void Tavorin::RepintarPorCopia() {
    BoardTemp[1]->Imagen() = Fondo->Imagen().copy(0, 0, PicBuffer->ScaleWidth(), PicBuffer->ScaleHeight());
    PaintFichas();
    CopiarTablero(PicBuffer, BoardTemp[1]);
}

QImage Tavorin::ImagenTablero() const {
    return PicBuffer->Imagen().copy(0, 0, PicBuffer->ScaleWidth(), PicBuffer->ScaleHeight());
}

// Letras[0] is the leftmost file and Numeros[0] the bottom rank, so a normal board reads A–H and
// 1–8, and an inverted one reads H–A and 8–1.
void Tavorin::RotularBordes(bool invertido) {
    for (int i = 0; i < 8; ++i) {
        Letras[i]->setText(QString(QChar(invertido ? u'H' - i : u'A' + i)));
        Numeros[i]->setText(QString::number(invertido ? 8 - i : i + 1));
    }
}

void Tavorin::DisponerLuego() { Timer1->start(); }

// Shrinks both buffers to 10×10 in their background colour; CopiarTablero grows them again on its
// next use.
void Tavorin::BorrarTemporales() {
    for (PictureBox* b : BoardTemp) {
        QImage vacia(10, 10, QImage::Format_RGB32);
        vacia.fill(b->BackColor());
        b->Imagen() = vacia;
        b->Refresh();
    }
}

bool Tavorin::Invertido() const { return ::Mdi().TableroInvertido(); }
bool Tavorin::PointClick() const { return ::Mdi().PointClick(); }

// Takes screen squares, 1 to 8. When RepintarFichas is set (the full repaint after a resize),
// nothing is erased, so pieces already drawn stay. RepintarTablero skips the move frames once and
// is always cleared afterwards.
void Tavorin::RedibujarFichas(int xOrigen, int yOrigen, int xDestino, int yDestino, int ficha) {
    const long s = AnchoCasilla;
    const long xo = geometria::PixelX(xOrigen, s), yo = geometria::PixelY(yOrigen, s);
    const long xd = geometria::PixelX(xDestino, s), yd = geometria::PixelY(yDestino, s);
    if (!RepintarFichas) {
        CopiarCuadro(PicBuffer, Fondo, xo, yo);
        CopiarCuadro(PicBuffer, Fondo, xd, yd);
    }
    if (rules::EsPieza(ficha)) {
        DibujarPieza(PicBuffer->Imagen(), xd, yd, ficha);
        PicBuffer->Refresh();
    }
    if (!RepintarTablero) Marco(xOrigen, yOrigen, xDestino, yDestino);
    RepintarTablero = false;
}

// Board squares are mirrored into screen squares when the board is inverted. During PGN navigation
// the pieces go into BoardTemp[1] instead of PicBuffer, and FichaOrigen ends up holding the last
// piece drawn. In setup mode they are also drawn into BoardTemp[1].
void Tavorin::PaintFichas() {
    auto& g = Reglas();
    const bool pgn = NavegandoPgn();
    const bool invertido = Invertido();
    const long s = AnchoCasilla;
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            const int ficha = g.Casillas[x][y];
            if (ficha == 0) continue;
            if (pgn) g.FichaOrigen = ficha;
            const long px = geometria::PixelX(geometria::Espejo(x, invertido), s);
            const long py = geometria::PixelY(geometria::Espejo(y, invertido), s);
            if (ModoPreparar) {
                DibujarPieza(BoardTemp[1]->Imagen(), px, py, ficha);
                BoardTemp[1]->Refresh();
            }
            if (!pgn) {
                DibujarPieza(PicBuffer->Imagen(), px, py, ficha);
                PicBuffer->Refresh();
            } else {
                DibujarPieza(BoardTemp[1]->Imagen(), px, py, ficha);
                BoardTemp[1]->Refresh();
            }
        }
    }
}

// Draws each piece at its own square through the normal move path. RepintarFichas stops the
// erasing and RepintarTablero stops the frames for each piece. The destination and moving piece
// are then reset to 0 so that no move seems pending.
void Tavorin::PaintFichasResice() {
    auto& g = Reglas();
    RepintarFichas = true;
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            if (g.Casillas[x][y] == 0) continue;
            g.FichaOrigen = g.Casillas[x][y];
            FijarDestino(x, y);
            RepintarTablero = true;
            ::RedibujarFichas();
        }
    }
    g.FichaOrigen = 0;
    g.XDestino = 0;
    g.YDestino = 0;
    RepintarFichas = false;
}

// Unlike FijarDestino, a board that is not inverted uses 9 − x: x = 2 gives 7. An inverted board
// uses x as it is.
void Tavorin::IdibujoFicha(long x, long y) {
    auto& g = Reglas();
    const bool marcado = Invertido();
    g.XDestino = int(marcado ? x : 9 - x);
    g.YDestino = int(marcado ? y : 9 - y);
    ::RedibujarFichas();
}

void Tavorin::FijarDestino(long x, long y) {
    auto& g = Reglas();
    const bool invertido = Invertido();
    g.XDestino = geometria::Espejo(int(x), invertido);
    g.YDestino = geometria::Espejo(int(y), invertido);
}

void Tavorin::MovimientoAnulado() {
    Shape->hide();
    Reglas().MovimientoAnulado();
}

// Reads the square as two digits, column then row, for example "45". A missing or non-digit
// character gives 0. The square is mirrored and erased from Fondo, which is how an en passant
// capture is removed.
void Tavorin::SubComoFicha(const QString& casilla) {
    auto digito = [&](int i) { return i < casilla.size() && casilla[i].isDigit() ? casilla[i].digitValue() : 0; };
    const bool invertido = Invertido();
    const int col = geometria::Espejo(digito(0), invertido);
    const int fila = geometria::Espejo(digito(1), invertido);
    CopiarCuadro(PicBuffer, Fondo, geometria::PixelX(col, AnchoCasilla), geometria::PixelY(fila, AltoCasilla));
    PicBuffer->Refresh();
}

// ---- Move frames -----------------------------------------------------------------------

void Tavorin::Marco(long x1, long y1, long x2, long y2) {
    auto& g = Reglas();
    if (!::Opciones().MarcarJugada() || PartidaDeFichero || RepintarTablero) return;
    if (g.Jugadas.List[1].empty() || g.Jugadas.List1.empty()) return;
    long s = AltoCasilla;
    long x3 = 0, y3 = 0;
    if (x1 == 0) {
        // Re-place: which square each shown frame stands on, as its mirror square.
        auto buscar = [&](const QFrame* f, long& a, long& b) {
            if (f->isHidden()) return;
            for (long x = 0; x <= 7 * s; x += s)
                for (long y = 0; y <= 7 * s; y += s)
                    if (f->x() == x && f->y() == y) {
                        a = 8 - x / s;
                        b = 1 + y / s;
                    }
        };
        buscar(Shape1[0], x1, y1);
        buscar(Shape1[1], x2, y2);
        buscar(Shape, x3, y3);
        if (x1 == 0) return;
    }
    bool cambio = false;
    // The square size has changed since the frames were placed, so the new size is taken, and
    // cambio turns off the mirroring below. The frames found at the old size are then placed on
    // the same squares at the new size: (6,4) at s = 50 lands at (100,150).
    if (RCuadro[1].width() != s) {
        AltoCasilla = RCuadro[1].width();
        AnchoCasilla = RCuadro[1].height();
        s = AltoCasilla;
        cambio = true;
    }
    RepintarTablero = true;
    const bool espejo = !cambio && (!Invertido() || !RetrocesoEnCurso);
    // With mirroring, a square (w,v) ends up at left (w − 1)·s and top (8 − v)·s. Square (5,2) at
    // s = 40 goes to (160,240). Values outside 1 to 8 are used directly as pixel offsets.
    auto situar = [&](QFrame* f, long w, long v) {
        if (w == 0 || v == 0) return;
        if (espejo) {
            w = 9 - w;
            v = 9 - v;
        }
        const long top = (v >= 1 && v <= 8) ? (v - 1) * s : v;
        const long left = (w >= 1 && w <= 8) ? (8 - w) * s : w;
        f->hide();
        f->move(int(left), int(top));
        f->show();
    };
    situar(Shape1[1], x2, y2);
    situar(Shape1[0], x1, y1);
    if (!Shape->isHidden()) situar(Shape, x3, y3);
}

// Hides both frames and puts them just past the eighth square. Marco's search ignores hidden
// frames.
void Tavorin::QuitaMarco() {
    const int fuera = int(8 * AnchoCasilla + 2);
    for (QFrame* f : Shape1) {
        f->hide();
        f->move(fuera, fuera);
    }
}

// ---- Move input ------------------------------------------------------------------------

void Tavorin::setMousePointer(int puntero) {
    mousePointer_ = puntero;
    if (arrastrando_) return;
    if (puntero == 99)
        PicBuffer->setCursor(CursorTablero);
    else if (puntero == 12)
        PicBuffer->setCursor(Qt::ForbiddenCursor);
    else
        PicBuffer->setCursor(Qt::ArrowCursor);
}

// 1 starts a drag, 2 drops at the pointer's current position, and any other value ends a drag that
// is in progress and restores the remembered pointer.
void Tavorin::DragDro_Drag(int accion) {
    if (accion == 1) {
        arrastrando_ = true;
        PicBuffer->setCursor(DragMano);
        return;
    }
    if (!arrastrando_) return;
    if (accion == 2) {
        // The drop happens where the pointer is now.
        const QPointF p = PicBuffer->mapFromGlobal(QCursor::pos().toPointF());
        PicBuffer_DragDrop(p.x(), p.y());
        return;
    }
    arrastrando_ = false;
    setMousePointer(mousePointer_);
}

// Refuses only a piece of the side that is not to move. Any other square passes, and so does every
// square when Turno is neither side.
bool Tavorin::CasillaSeleccionable(int x, int y) const {
    const bool invertido = Invertido();
    const int ficha = Reglas().Casillas[geometria::Espejo(x, invertido)][geometria::Espejo(y, invertido)];
    const int turno = Reglas().Turno;
    if (turno == ::turno::Blancas && rules::EsNegra(ficha)) return false;
    if (turno == ::turno::Negras && rules::EsBlanca(ficha)) return false;
    return true;
}

// True only for a piece of the side to move.
bool Tavorin::PiezaDelTurno(int x, int y) const {
    const bool invertido = Invertido();
    const int ficha = Reglas().Casillas[geometria::Espejo(x, invertido)][geometria::Espejo(y, invertido)];
    const int turno = Reglas().Turno;
    return (turno == ::turno::Blancas && rules::EsBlanca(ficha)) || (turno == ::turno::Negras && rules::EsNegra(ficha));
}

// In setup mode the marker is always shown on the clicked square. In click mode each call toggles
// it. In drag mode it does nothing.
void Tavorin::MarcarSeleccion(double x, double y) {
    const long s = AnchoCasilla;
    const QPoint esquina(int(geometria::Esquina(x, s)), int(geometria::Esquina(y, s)));
    if (ModoPreparar) {
        Shape->move(esquina);
        Shape->show();
        return;
    }
    if (!PointClick()) return;
    if (!Shape->isHidden()) {
        Shape->hide();
    } else {
        Shape->move(esquina);
        Shape->show();
    }
}

void Tavorin::PicBuffer_MouseDown(int Button, int Shift, double X, double Y) {
    (void)Shift;
    if (PartidaDeFichero) return;
    auto& g = Reglas();
    const long s = AnchoCasilla;
    // The drag square holds the screen square here; 0 means the click fell outside the board.
    g.XCasillaArrastre = g.YCasillaArrastre = 0;
    const int col = geometria::Columna(X, s), fila = geometria::Fila(Y, s);
    g.XCasillaArrastre = col;
    g.YCasillaArrastre = fila;
    if (col == 0 || fila == 0) return;
    const long px = geometria::PixelX(col, s), py = geometria::PixelY(fila, s);
    if (ModoPreparar) {
        ClicPreparar(Button, X, Y, col, fila);
        return;
    }
    if (Button != controles::BotonIzquierdo || g.Turno == turno::Nadie) return;
    const bool invertido = Invertido();
    const int x = geometria::Espejo(col, invertido), y = geometria::Espejo(fila, invertido);
    const int ficha = g.Casillas[x][y];

    // Click mode. The first click keeps a snapshot in BoardTemp[0], shows the marker if the square
    // holds a piece that may move (any piece offline, only the side to move's when connected), and
    // in the same call takes that square as the origin through the else branch below. A later
    // click with the marker shown is the move.
    if (PointClick()) {
        if (!g.Conectado && g.Origen.empty() && !CasillaSeleccionable(col, fila)) return;
        CopiarTablero(BoardTemp[0], PicBuffer);
        if (g.Origen.empty()) {
            g.XCasillaArrastre = x;
            g.YCasillaArrastre = y;
            const bool propia = g.Conectado ? ((g.Turno == turno::Negras && rules::EsNegra(ficha)) ||
                                               (g.Turno == turno::Blancas && rules::EsBlanca(ficha)))
                                            : rules::EsPieza(ficha);
            if (propia) MarcarSeleccion(X, Y);
        }
        if (!Shape->isHidden() && !g.Origen.empty()) {
            // The second click: the move.
            g.Destino = geometria::CasillaTexto(x, y);
            // Set only while validating, so that a promotion asked for during validation shows the
            // pawn on the board.
            entradaRaton_ = true;
            g.ValidarMovimiento();
            entradaRaton_ = false;
            if (!g.MovimientoValido) {
                // Only a cancelled promotion has drawn anything meanwhile.
                CopiarTablero(PicBuffer, BoardTemp[0]);
                MovimientoAnulado();
                return;
            }
            if (!g.CapturaAlPaso.empty()) SubComoFicha(QString::fromStdString(g.CapturaAlPaso));
            // Erases the destination square before InvertirCoordenadas turns the rules'
            // coordinates into screen squares for RedibujarFichas, which erases origin and
            // destination and draws the piece.
            CopiarCuadro(PicBuffer, Fondo, px, py);
            PicBuffer->Refresh();
            InvertirCoordenadas();
            ::RedibujarFichas();
            CopiarTablero(BoardTemp[1], PicBuffer);
            CompletarMovimiento(true);
            MovimientoAnulado();
            MovimientoAnulado();
        } else if (!Shape->isHidden()) {
            g.Origen = geometria::CasillaTexto(x, y);
        }
        return;
    }

    // Drag and drop: pick the piece up.
    if (!g.Conectado && !CasillaSeleccionable(col, fila)) return;
    CopiarTablero(BoardTemp[0], PicBuffer);
    if (!g.Origen.empty()) return;
    g.FichaOrigen = 0;
    if (g.Conectado) {
        if ((g.Turno == turno::Blancas && rules::EsBlanca(ficha)) ||
            (g.Turno == turno::Negras && rules::EsNegra(ficha)))
            g.FichaOrigen = ficha;
    } else {
        g.FichaOrigen = ficha;
    }
    if (g.FichaOrigen == 0) return;
    // DragDro is placed over the lifted square. The square is erased, and BoardTemp[1], the board
    // without the piece, becomes the base that each drag step repaints from.
    DragDro->setGeometry(PicBuffer->x() + int(px), PicBuffer->y() + int(py), int(s), int(s));
    CopiarCuadro(PicBuffer, Fondo, px, py);
    PicBuffer->Refresh();
    CopiarTablero(BoardTemp[1], PicBuffer);
    g.Origen = geometria::CasillaTexto(x, y);
    ArrastreCancelado = false;
    DragDro_Drag(1);
}

// Clicking a king toggles its selection. An empty square clicked while a king is selected receives
// that king, provided its stored square still holds one. Otherwise a left click puts the palette's
// piece and a right click empties the square. Kings are never overwritten here, because their
// branch returns first.
void Tavorin::ClicPreparar(int Button, double X, double Y, int col, int fila) {
    auto& g = Reglas();
    const bool invertido = Invertido();
    const int x = geometria::Espejo(col, invertido), y = geometria::Espejo(fila, invertido);
    int& casilla = g.Casillas[x][y];
    auto esRey = [](int f) { return f == rules::ReyBlanco || f == rules::ReyNegro; };
    if (esRey(casilla)) {
        if (Shape->isHidden()) {
            ReySeleccionado = QString::fromStdString(geometria::CasillaTexto(x, y));
            MarcarSeleccion(X, Y);
        } else {
            ReySeleccionado.clear();
            Shape->hide();
        }
        return;
    }
    if (casilla == 0 && !Shape->isHidden()) {
        int rx = 0, ry = 0;
        if (geometria::LeerCasilla(ReySeleccionado.toStdString(), rx, ry) && esRey(g.Casillas[rx][ry])) {
            casilla = g.Casillas[rx][ry];
            g.Casillas[rx][ry] = 0;
        }
        Shape->hide();
        ::SetTableroF().ImprimeFichas();
        return;
    }
    if (Button == controles::BotonIzquierdo && FichaPaleta != 0) {
        casilla = int(FichaPaleta);
        ::SetTableroF().ImprimeFichas();
        return;
    }
    if (Button == controles::BotonDerecho) {
        casilla = 0;
        ::SetTableroF().ImprimeFichas();
    }
}

void Tavorin::PicBuffer_DragOver(double X, double Y, int State) {
    auto& g = Reglas();
    const long s = AnchoCasilla;
    // Each step starts again from the board without the lifted piece, so no earlier position of it
    // remains.
    CopiarTablero(PicBuffer, BoardTemp[1]);
    const int ficha = g.FichaOrigen;
    if (rules::EsPieza(ficha)) {
        const QImage& m = RMascara[ficha];
        // Centres the piece on the pointer: a 40×40 mask at (100,70) is drawn from (80,50).
        DibujarPieza(PicBuffer->Imagen(), std::lround(X - m.width() / 2.0), std::lround(Y - m.height() / 2.0), ficha);
    }
    PicBuffer->Refresh();
    // Off the board the square stays the last one inside it.
    if (int col = geometria::Columna(X, s)) g.XCasillaArrastre = col;
    if (int fila = geometria::Fila(Y, s)) g.YCasillaArrastre = fila;
    // The move is only tested, to choose the cursor; Destino is cleared afterwards so that nothing
    // later takes it as a move made. Dropping back on the origin square shows the hand, not the
    // stop cursor.
    if (!PointClick() && !g.Origen.empty()) {
        const bool invertido = Invertido();
        const std::string casilla = geometria::CasillaTexto(geometria::Espejo(g.XCasillaArrastre, invertido),
                                                            geometria::Espejo(g.YCasillaArrastre, invertido));
        g.SoloComprobar = true;
        g.Destino = casilla;
        g.ValidarMovimiento();
        g.Destino.clear();
        g.SoloComprobar = false;
        if (arrastrando_) PicBuffer->setCursor(g.MovimientoValido || casilla == g.Origen ? DragMano : DragStop);
    }
    // State 1 means the pointer left the board: the board is restored, the drag ends and the move
    // is dropped.
    if (State == 1) {
        CopiarTablero(PicBuffer, BoardTemp[0]);
        DragDro_Drag(0);
        BorrarTemporales();
        MovimientoAnulado();
    }
}

void Tavorin::PicBuffer_DragDrop(double X, double Y) {
    // Kept before it is cleared, because only an actual drag has something to put back.
    const bool arrastre = arrastrando_;
    arrastrando_ = false;
    setMousePointer(mousePointer_);
    auto& g = Reglas();
    if (g.Turno == turno::Nadie || PointClick()) {
        // Nothing to play now: the lifted piece goes back.
        if (arrastre) {
            CopiarTablero(PicBuffer, BoardTemp[0]);
            BorrarTemporales();
            MovimientoAnulado();
        }
        return;
    }
    const long s = AnchoCasilla;
    g.XCasillaArrastre = g.YCasillaArrastre = 0;
    const int col = geometria::Columna(X, s), fila = geometria::Fila(Y, s);
    const bool invertido = Invertido();
    const int x = geometria::Espejo(col, invertido), y = geometria::Espejo(fila, invertido);
    g.XCasillaArrastre = x;
    g.YCasillaArrastre = y;
    const std::string casilla = geometria::CasillaTexto(x, y);
    // Dropping on the origin square or off the board cancels.
    if (g.Origen == casilla || col == 0 || fila == 0) {
        CopiarTablero(PicBuffer, BoardTemp[0]);
        BorrarTemporales();
        MovimientoAnulado();
        return;
    }
    if (g.Origen.empty()) return;
    g.Destino = casilla;
    entradaRaton_ = true;
    g.ValidarMovimiento();
    entradaRaton_ = false;
    if (!g.MovimientoValido) {
        CopiarTablero(PicBuffer, BoardTemp[0]);
        BorrarTemporales();
        MovimientoAnulado();
        return;
    }
    // Only a move without castling starts again from the board without the lifted piece; castling
    // has already drawn the king and rook itself.
    if (g.EnroqueEnCurso == 0) {
        CopiarTablero(PicBuffer, BoardTemp[1]);
        if (!g.CapturaAlPaso.empty()) SubComoFicha(QString::fromStdString(g.CapturaAlPaso));
    }
    InvertirCoordenadas();
    ::RedibujarFichas();
    CompletarMovimiento(false);
    MovimientoAnulado();
}

void Tavorin::PicBuffer_MouseMove(int Button, int Shift, double X, double Y) {
    (void)Shift;
    auto& g = Reglas();
    // Works only while no button is pressed, no move is being made, no game from a file is playing
    // and the setup window is hidden.
    if (PartidaDeFichero || !g.Destino.empty() || Button != 0 || ::SetTableroF().Visible()) return;
    const long s = AnchoCasilla;
    if (int col = geometria::Columna(X, s)) g.XCasillaArrastre = col;
    if (int fila = geometria::Fila(Y, s)) g.YCasillaArrastre = fila;
    const int col = g.XCasillaArrastre, fila = g.YCasillaArrastre;
    // The board cursor appears over a piece of the side to move. In click mode with a piece
    // selected, the square under the pointer is tested instead, and the board cursor or the
    // forbidden cursor shows whether the move would be legal.
    if (PointClick()) {
        setMousePointer(PiezaDelTurno(col, fila) ? 99 : 0);
        if (!g.Origen.empty()) {
            const bool invertido = Invertido();
            const std::string casilla =
                geometria::CasillaTexto(geometria::Espejo(col, invertido), geometria::Espejo(fila, invertido));
            g.SoloComprobar = true;
            g.Destino = casilla;
            g.ValidarMovimiento();
            g.Destino.clear();
            g.SoloComprobar = false;
            setMousePointer(g.MovimientoValido || casilla == g.Origen ? 99 : 12);
        }
    } else {
        setMousePointer(PiezaDelTurno(col, fila) ? 99 : 0);
    }
    // Cleared so that a later reader does not take this hover square for a drag square.
    g.XCasillaArrastre = g.YCasillaArrastre = 0;
}

void Tavorin::CompletarMovimiento(bool porClic) {
    auto& g = Reglas();
    ReproducirSonido(3);
    // When connected and inverted, the coordinates are read again from the text squares, which
    // undoes the mirroring by InvertirCoordenadas before the move is sent.
    if (g.Conectado && Invertido()) {
        geometria::LeerCasilla(g.Origen, g.XOrigen, g.YOrigen);
        geometria::LeerCasilla(g.Destino, g.XDestino, g.YDestino);
    }
    if (g.Conectado) {
        g.Turno = turno::Nadie;
        tablero::Llamar(tablero::Enlazadas().jugadaLocal, int(g.XOrigen), int(g.YOrigen), int(g.XDestino),
                        int(g.YDestino), int(g.PiezaCoronacion));
    }
    // A drag marked as cancelled clears the validity flag, once.
    if (!porClic && ArrastreCancelado) {
        ArrastreCancelado = false;
        g.MovimientoValido = false;
    }
    // Offline, the next side follows the moving piece's colour. With no engine, the turn passes to
    // the other side. With exactly one engine active, the turn goes to Nadie and the engine is
    // asked to move. With both active, only a click move hands the turn over.
    if (!g.Conectado) {
        const int siguiente = rules::EsBlanca(g.FichaOrigen) ? turno::Negras : turno::Blancas;
        if (!Motor1.Activo && !Motor2.Activo) {
            g.Turno = siguiente;
        } else if (Motor1.Activo != Motor2.Activo) {
            g.Turno = turno::Nadie;
            ::Cpu().GenerarMovimiento();
        } else if (porClic) {
            g.Turno = siguiente;
        }
    }
    if (g.JaqueMate) FinJaqueMate();
    if (g.Ahogado) FinAhogado();
}

// The board before the click is put back, then the moving piece is drawn on its destination,
// mirrored from board to screen squares.
void Tavorin::MostrarCoronacion() {
    auto& g = Reglas();
    const bool invertido = Invertido();
    CopiarTablero(PicBuffer, BoardTemp[0]);
    RedibujarFichas(geometria::Espejo(g.XOrigen, invertido), geometria::Espejo(g.YOrigen, invertido),
                    geometria::Espejo(g.XDestino, invertido), geometria::Espejo(g.YDestino, invertido), g.FichaOrigen);
    Shape->hide();
}

// All of PicBuffer's mouse events are consumed here. Presses and double clicks during a drag are
// ignored. A move with the left button already up during a drag ends that drag: inside the picture
// as a drop, outside it as a cancel (state 1).
bool Tavorin::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != PicBuffer) return Forma::eventFilter(objeto, evento);
    using controles::BotonesRaton;
    using controles::Mayusculas;
    auto dentro = [this](const QPointF& p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() < PicBuffer->width() && p.y() < PicBuffer->height();
    };
    switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(evento);
            if (!arrastrando_)
                PicBuffer_MouseDown(BotonesRaton(e->button()), Mayusculas(e->modifiers()), e->position().x(),
                                    e->position().y());
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(evento);
            const QPointF p = e->position();
            if (arrastrando_ && !(e->buttons() & Qt::LeftButton)) {
                // The button went up where the board did not see it: the drop is here.
                if (dentro(p))
                    PicBuffer_DragDrop(p.x(), p.y());
                else
                    PicBuffer_DragOver(p.x(), p.y(), 1);
            } else if (arrastrando_)
                PicBuffer_DragOver(p.x(), p.y(), dentro(p) ? 2 : 1);
            else
                PicBuffer_MouseMove(BotonesRaton(e->buttons()), Mayusculas(e->modifiers()), p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(evento);
            const QPointF p = e->position();
            if (arrastrando_ && e->button() == Qt::LeftButton) {
                if (dentro(p))
                    PicBuffer_DragDrop(p.x(), p.y());
                else
                    PicBuffer_DragOver(p.x(), p.y(), 1);
            }
            return true;
        }
        default: return Forma::eventFilter(objeto, evento);
    }
}

}  // namespace forms

// Works in place and only on an inverted board; offline moves apply it once before
// RedibujarFichas.
void InvertirCoordenadas() {
    if (!::Mdi().TableroInvertido()) return;
    auto& g = Reglas();
    g.XOrigen = geometria::Espejo(g.XOrigen, true);
    g.YOrigen = geometria::Espejo(g.YOrigen, true);
    g.XDestino = geometria::Espejo(g.XDestino, true);
    g.YDestino = geometria::Espejo(g.YDestino, true);
}

// Draws the current move from the rules' coordinates, which callers must have in screen squares.
void RedibujarFichas() {
    auto& g = Reglas();
    ::Tavorin().RedibujarFichas(g.XOrigen, g.YOrigen, g.XDestino, g.YDestino, g.FichaOrigen);
}

namespace forms {

void Tavorin::Timer1_Timer() {
    // The board's rectangle before the layout, from which ApartarVentanas judges where the side
    // windows stood relative to it.
    const QRect antes = Rectangulo(*this);
    const int lado = TamanoTablero();
    TamanoImagenes(lado);
    // Frames shown stay on their squares at the new size, also when the size came
    // with the options' OK; a re-layout at the same size leaves them where they are.
    if (lado != AltoCasilla) {
        Marco(0, 0, 0, 0);
        RepintarTablero = false;
    }
    if (TamanoCambiado) {
        RepintarTablero = false;
        TamanoCambiado = false;
    }
    Disponer();
    if (!Visible()) Show();
    AlAreaVisible();
    ApartarVentanas(antes);
    // The timer is not single-shot, so it has to be stopped here.
    Timer1->stop();
}

void Tavorin::ApartarDelTablero(Forma& ventana) {
    // The board itself and hidden windows are skipped.
    if (&ventana == this || !ventana.Visible()) return;
    DisponerLaterales(&ventana, Rectangulo(*this));
}

void Tavorin::ApartarVentanas() { ApartarVentanas(Rectangulo(*this)); }

void Tavorin::ApartarVentanas(const QRect& tableroAntes) { DisponerLaterales(nullptr, tableroAntes); }

void Tavorin::DisponerLaterales(Forma* ultima, const QRect& tableroAntes) {
    QMdiArea* area = AreaMdi();
    if (!area || !Visible()) return;
    const QRect tablero = Rectangulo(*this);
    std::vector<Forma*> abiertas = LateralesAbiertas();
    // The window that opens makes room after the others.
    int abierta = -1;
    // Moves the new window to the end and keeps the others in order: [Jugadas, Reloj, ListaPgn]
    // with Jugadas new becomes [Reloj, ListaPgn, Jugadas].
    if (auto i = std::find(abiertas.begin(), abiertas.end(), ultima); i != abiertas.end()) {
        std::rotate(i, i + 1, abiertas.end());
        if (EsDeTarea(*ultima)) abierta = int(abiertas.size()) - 1;
    }
    std::vector<lugares::Lateral> ahora;
    // Each window is given with whether its frame is a top-level window of its own.
    for (Forma* f : abiertas) ahora.push_back({Rectangulo(*f), f->Marco()->isWindow()});
    lugares::Escena escena{tablero, VistaDelArea(*area, tablero), Holgura(*area->window()), PantallaLibre(*area)};
    lugares::Disposicion d = lugares::Disponer(escena, ahora, abierta, tableroAntes);
    // Windows laid out past the area's edge bring a scroll bar, which takes room from
    // the other edge: laid out again once for it.
    if (const QSize vista = VistaDelArea(*area, Contenido(tablero, d.lugares, ahora));
        d.crecimiento.isNull() && vista != escena.area) {
        escena.area = vista;
        d = lugares::Disponer(escena, ahora, abierta, tableroAntes);
    }
    // The main window grows before the windows move, so that they have room.
    if (!d.crecimiento.isNull()) Crecer(d.crecimiento);
    for (size_t i = 0; i < abiertas.size(); ++i) Llevar(*abiertas[i], d.lugares[i]);
}

void Tavorin::AlAreaVisible() {
    QWidget* marco = Forma::Marco();
    QMdiArea* area = AreaMdi();
    if (marco == this || !area) return;
    const QSize vista = area->viewport()->size();
    const QRect r = marco->geometry();
    // Example: in an 800×600 view, a 500×400 board at (450,−20) goes to x = 300, y = 0. A board
    // larger than the view goes to 0, so its top-left corner shows.
    if (QRect(QPoint(0, 0), vista).contains(r)) return;
    // As much of the board as the area shows, its top-left corner always.
    const int x = std::clamp(r.x(), 0, std::max(0, vista.width() - r.width()));
    const int y = std::clamp(r.y(), 0, std::max(0, vista.height() - r.height()));
    marco->move(x, y);
}

// Hides the move frames, clears the game type and the player's colour, and then calls the hook for
// a game that has been left.
void Tavorin::OlvidarPartida() {
    OcultarMarcos();
    auto& g = Reglas();
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    tablero::Llamar(tablero::Enlazadas().partidaDejada);
}

// Always allows unloading.
bool Tavorin::Form_QueryUnload() { return true; }

}  // namespace forms

namespace tablero {

Enlaces& Enlazadas() {
    // Function-local: network play binds itself during static initialisation.
    static Enlaces e;
    return e;
}

}  // namespace tablero

forms::Tavorin& Tavorin() {
    // One pointer for the whole program, handed to InstanciaForma on every call.
    static forms::Tavorin* f = nullptr;
    return InstanciaForma(f);
}

// Draws the seven inner lines in each direction, at w, 2w, … 7w (40 to 280 when w = 40), over the
// full eight squares. Both directions are spaced by the width, because the squares are square.
void PintarBordeTablero() {
    auto& t = ::Tavorin();
    const int w = t.RCuadro[1].width();
    const int h = t.RCuadro[1].height();
    if (w <= 0 || h <= 0) return;
    QPainter p(&t.PicBuffer->Imagen());
    p.setPen(Qt::black);
    for (int x = w; x <= 7 * w; x += w) p.drawLine(0, x, 8 * h, x);
    for (int x = w; x <= 7 * w; x += w) p.drawLine(x, 0, x, 8 * h);
}

// ---- Language and painting ------------------------------------------------------

namespace {

void FilasVersion(idioma::Filas& f) {
    // A language file whose version VersionDeIdioma rejects shows a message, places the windows
    // and ends the program.
    f.Especial(
        "Version", "Version",
        [](const QString& version) {
            if (VersionDeIdioma(version)) return;
            MostrarMensaje("Tavorin", "Versión del idioma incorrecto.", MB_ICONINFORMATION);
            ::Mdi().SituarVentanas();
            Terminar(1);
        },
        [] { return QStringList{}; });
}

void FilasTablero(idioma::Filas& f) {
    f.Enlace("Tablero", "Titulo", {idioma::Leyenda([]() -> Forma& { return ::Tavorin(); })});
}

// Registered during static initialisation: the version section, the board's title, and the board
// as the first form painted in the Tablero order.
const idioma::Registro registroVersion(idioma::Tramo::Version, FilasVersion);
const idioma::Registro registroTablero(idioma::Tramo::Tablero, FilasTablero);
const pintura::Registro registroPintura(pintura::Orden::Tablero, {1, []() -> Forma& { return ::Tavorin(); }});

}  // namespace
