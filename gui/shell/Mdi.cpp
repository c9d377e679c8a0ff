/*
 * Builds and runs the main window: a QMdiArea holding the child forms above a painted status bar,
 * with the menu bar, the toolbar and their pictures. Menu items and toolbar buttons both end in
 * Ejecutar, which calls the handler stored for each action in manejadores_. The check marks of the
 * view and notation items hold state that Default.ini keys read and write through ajustes bindings
 * made at static initialisation. Stored places are fitted to the screens, and timers started by
 * native, show, move and resize events keep the frame corrected. Closing, Salir and the exit
 * button run MDIForm_QueryUnload; a signal runs SalirPorSenal.
 */
#include "shell/Mdi.h"

#include "app/Ajustes.h"
#include "app/ApiFunciones.h"
#include "app/CMensaje.h"
#include "app/ColorRgb.h"
#include "app/Idioma.h"
#include "app/Opciones.h"
#include "app/Variables.h"
#include "board/Coronacion.h"
#include "board/FinPartida.h"
#include "board/Jugadas.h"
#include "board/Tavorin.h"
#include "engines/Cpu.h"
#include "engines/FormLevel2.h"
#include "files/ListaPgn.h"
#include "files/PgnMovimientos.h"
#include "files/fEpd.h"
#include "network/Chat.h"
#include "network/Conexion.h"
#include "network/Ip.h"
#include "network/Nuevo.h"
#include "network/Ranking.h"
#include "network/Reloj.h"
#include "platform/ConectorTcp.h"
#include "platform/Controles.h"
#include "platform/Escritorio.h"
#include "platform/Forma.h"
#include "platform/PictureBox.h"
#include "rules/textos.h"
#include "shell/MSatusBar.h"
#include "shell/Splash.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Picture files of the image list, pictures 1 to 26.
const char* const kImagenes[27] = {
    "",         "abrir",       "guardar",       "guardar-chat", "guardar-imagen", "salir",         "direccion-ip",
    "conectar", "desconectar", "nueva-partida", "colores",      "opciones",       "girar-tablero", "ayuda",
    "rendirse", "tablas",      "acerca",        "reloj",        "fecha",          "borrar",        "copiar",
    "nick",     "preparar",    "actualizar",    "conectado",    "desconectado",   "retroceder"};

// Picture n of the image list: the named PNG resource first, then the 16-pixel slice of the strip,
// then a transparent 16×16 square, so the result is never a null pixmap. The loops of this file
// ask only for 1 to 26, never index 0.
QPixmap CargarImagenLista(int n) {
    QPixmap p(QString(":/builtin/iconos/") + kImagenes[n] + ".png");
    if (p.isNull()) {
        // The strip keeps picture n at x = 16 (n - 1) on the mask colour.
        QImage tira(":/builtin/imagelist1.png");
        if (!tira.isNull()) {
            // For n = 5 the slice covers x 64 to 79; converting to ARGB32 lets the mask-coloured
            // pixels be made transparent.
            QImage img = tira.copy(16 * (n - 1), 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == QColor(255, 0, 255)) img.setPixelColor(x, y, Qt::transparent);
            p = QPixmap::fromImage(img);
        }
    }
    if (p.isNull()) {
        p = QPixmap(16, 16);
        p.fill(Qt::transparent);
    }
    return p;
}

// The main window's state and place, the view menu's checks and the notation kept in
// Default.ini.
[[maybe_unused]] const bool kAjustesEnlazados = [] {
    using enum ajustes::Clave;
    using ajustes::Enlace;
    // The window state is stored as its EstadoVentana number, and a minimised window yields no
    // value. This binding has no reading side: the place is applied by SituarDesdeIni.
    ajustes::Enlazar(MdiWindows, {{}, [] {
                                      const auto estado = ::Mdi().WindowState();
                                      if (estado == forms::Mdi::EstadoVentana::Minimizada)
                                          return std::optional<QString>();
                                      return std::optional(QString::number(int(estado)));
                                  }});
    // The place only of a window that is neither maximised nor minimised.
    auto lugar = [](double (forms::Mdi::*medida)() const) {
        // medida points at one of Mdi's getters, so each of the four keys stores one field of
        // Lugar().
        return Enlace{{}, [medida]() -> std::optional<QString> {
                          auto& m = ::Mdi();
                          if (m.WindowState() != forms::Mdi::EstadoVentana::Normal) return std::nullopt;
                          return ajustes::Numero((m.*medida)());
                      }};
    };
    ajustes::Enlazar(MdiTop, lugar(&forms::Mdi::Top));
    ajustes::Enlazar(MdiLeft, lugar(&forms::Mdi::Left));
    ajustes::Enlazar(MdiWidth, lugar(&forms::Mdi::Width));
    ajustes::Enlazar(MdiHeight, lugar(&forms::Mdi::Height));

    // A 0/1 key into a menu check (any other value leaves the check alone); stored at
    // exit only while neither the PGN browser nor an engine game has the windows.
    auto marca = [](QAction* forms::Mdi::*item) {
        // The reading side: text that is not an integer is ignored, and so is any integer other
        // than 0 or 1.
        return Enlace{[item](const QString& texto) {
                          auto v = controles::AEntero(texto);
                          if (!v) return;
                          if (*v == 0) (::Mdi().*item)->setChecked(false);
                          if (*v == 1) (::Mdi().*item)->setChecked(true);
                      },
                      [item]() -> std::optional<QString> {
                          if (::ListaPgn().Visible() || ::Cpu().Visible()) return std::nullopt;
                          return ajustes::Marca((::Mdi().*item)->isChecked());
                      }};
    };
    ajustes::Enlazar(VerJugadas, marca(&forms::Mdi::mnuMovimientos));
    ajustes::Enlazar(VerChat, marca(&forms::Mdi::mnuVentanaChat));
    ajustes::Enlazar(VerReloj, marca(&forms::Mdi::mnuReloj));
    ajustes::Enlazar(VerElo, marca(&forms::Mdi::mnuMostrarRanking));
    ajustes::Enlazar(Sonido, marca(&forms::Mdi::mnuSonido));
    // The point-and-click mode goes through its menu command, which stores it again.
    Enlace punto = marca(&forms::Mdi::mnuPointClick);
    // The check is set to the opposite of the stored value because mnuPointClick_Click toggles it:
    // a stored 1 leaves it unchecked, the click checks it, writes the key again and drops any
    // half-made move.
    punto.poner = [](const QString& texto) {
        auto v = controles::AEntero(texto);
        if (!v || (*v != 0 && *v != 1)) return;
        auto& m = ::Mdi();
        m.mnuPointClick->setChecked(*v == 0);
        m.mnuPointClick_Click();
    };
    ajustes::Enlazar(PointClick, std::move(punto));
    // The notation: 1 Spanish, 2 English, 3 coordinates, 4 the user's letters.
    ajustes::Enlazar(Notacion, {[](const QString& texto) {
                                    auto v = controles::AEntero(texto);
                                    if (!v) return;
                                    auto& m = ::Mdi();
                                    // Indexed by the stored value, so slot 0 is unused. A value of
                                    // 1 to 4 checks exactly its item and unchecks the other three;
                                    // any other number leaves the checks as they are but still
                                    // refreshes the notation shown.
                                    QAction* marcas[] = {nullptr, m.mnuAlgebraicoEsp, m.mnuAlgebraicoIng,
                                                         m.mnuCordenadas, m.mnuAlgebraicoUsuario[0]};
                                    if (*v >= 1 && *v <= 4)
                                        for (int i = 1; i <= 4; ++i) marcas[i]->setChecked(i == *v);
                                    MostrarNotacion();
                                },
                                []() -> std::optional<QString> {
                                    auto& m = ::Mdi();
                                    // Each test overwrites the one before, so with several items
                                    // checked the later one in this order wins; with none checked
                                    // the binding yields no value.
                                    std::optional<QString> valor;
                                    if (m.mnuAlgebraicoEsp->isChecked()) valor = "1";
                                    if (m.mnuAlgebraicoIng->isChecked()) valor = "2";
                                    if (m.mnuCordenadas->isChecked()) valor = "3";
                                    if (m.mnuAlgebraicoUsuario[0]->isChecked()) valor = "4";
                                    return valor;
                                }});
    return true;
}();

// The height of a title bar, in pixels: what of a window must stay on the screen.
constexpr int kAltoTitulo = 30;

// The help page, beside the program.
const char* const kPaginaAyuda = "Tavorin.html";
}  // namespace

namespace forms {

Mdi::Mdi() {
    // Builds the area, the 24-pixel status bar below it, the menus and the toolbar; pictures and
    // caption come later, from MDIForm_Load.
    setObjectName("Mdi");
    // A callable, so the local address is asked of ConectorTcp only when it is needed.
    DireccionLocal = [] { return ConectorTcp::LocalIP(); };
    Area = new QMdiArea;
    Area->setObjectName("Area");
    // A child window larger than the area, or placed past it, is reached by scrolling.
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StatusBar = new PictureBox(nullptr, "StatusBar");
    StatusBar->setFixedHeight(24);
    StatusBar->setBackColor(palette().color(QPalette::Window));
    auto* central = new QWidget;
    auto* capas = new QVBoxLayout(central);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(Area, 1);
    capas->addWidget(StatusBar);
    setCentralWidget(central);
    CrearMenus();
    CrearToolbar();
    // TStatus repaints the status bar every 10 seconds for as long as the window lives.
    TStatus = new QTimer(this);
    TStatus->setInterval(10000);
    connect(TStatus, &QTimer::timeout, this, [] { PaintStatusBar(); });
    TStatus->start();
    setAcceptDrops(true);
    resize(800, 600);
    // Only a visible form is activated: FormaMostrada gives null for a hidden form, and for the
    // null sub-window Qt passes when no child is active.
    connect(Area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        if (Forma* f = FormaMostrada(sub)) f->Activar();
    });
    // What the area shows changed size (the window was placed, resized, restored, or
    // a scroll bar came or went): the side windows are brought back into view, once
    // the events of the change have passed.
    Reacomodo = new QTimer(this);
    // Single-shot with interval 0: several resizes in one pass of the event loop restart the same
    // timer and end in one ApartarVentanas call.
    Reacomodo->setSingleShot(true);
    Reacomodo->setInterval(0);
    connect(Reacomodo, &QTimer::timeout, this, [this] {
        // Nothing is moved before SituarVentanas has run, while minimised, or while the viewport
        // has no size.
        if (VentanasSituadas && WindowState() != EstadoVentana::Minimizada && !Area->viewport()->size().isEmpty())
            ::Tavorin().ApartarVentanas();
    });
    // The filter is how the viewport's Resize events reach eventFilter and start Reacomodo.
    Area->viewport()->installEventFilter(this);
    // vigiaBorde_ runs CorregirBorde once after the native events of one loop pass; nativeEvent
    // starts it.
    vigiaBorde_ = new QTimer(this);
    vigiaBorde_->setSingleShot(true);
    vigiaBorde_->setInterval(0);
    connect(vigiaBorde_, &QTimer::timeout, this, [this] { CorregirBorde(); });
}

bool Mdi::nativeEvent(const QByteArray& tipo, void* mensaje, qintptr* resultado) {
    // Started only when not already pending, so a burst of native events gives one correction; the
    // event itself goes on unchanged.
    if (!vigiaBorde_->isActive()) vigiaBorde_->start();
    return QMainWindow::nativeEvent(tipo, mensaje, resultado);
}

bool Mdi::eventFilter(QObject* objeto, QEvent* evento) {
    // Resizes of other objects and every other event pass through untouched.
    if (objeto == Area->viewport() && evento->type() == QEvent::Resize) Reacomodo->start();
    return QMainWindow::eventFilter(objeto, evento);
}

Forma* Mdi::FormaMostrada(QMdiSubWindow* sub) {
    // qobject_cast gives null when the sub-window holds something other than a Forma.
    auto* f = sub ? qobject_cast<Forma*>(sub->widget()) : nullptr;
    return f && f->Visible() ? f : nullptr;
}

bool Mdi::event(QEvent* evento) {
    // Back in the main window: its active child window is the active form again. The
    // area keeps a child that was hidden or closed as its active one: that window stays
    // as it was left, it is not activated again.
    if (evento->type() == QEvent::WindowActivate)
        if (Forma* f = FormaMostrada(Area->activeSubWindow())) f->Activar();
    return QMainWindow::event(evento);
}

void Mdi::CrearMenus() {
    QMenuBar* barra = menuBar();
    // Creates an action with no text, which the language tables fill in, names it, and stores its
    // handler in manejadores_. An item given no handler is created but never connected.
    auto item = [this](QMenu* menu, QAction*& accion, const char* nombre, std::function<void()> manejador,
                       bool marcable = false) {
        accion = menu->addAction(QString());
        accion->setObjectName(nombre);
        accion->setCheckable(marcable);
        if (!manejador) return;
        manejadores_[accion] = std::move(manejador);
        connect(accion, &QAction::triggered, this, [this, accion, marcable] {
            // The handlers set the check marks themselves.
            if (marcable) accion->setChecked(!accion->isChecked());
            Ejecutar(accion);
        });
    };
    // The object name goes on both the menu and its action.
    auto cabeza = [barra](QMenu*& menu, const char* nombre) {
        menu = barra->addMenu(QString());
        menu->setObjectName(nombre);
        menu->menuAction()->setObjectName(nombre);
    };

    cabeza(mnuArchivos, "mnuArchivos");
    item(mnuArchivos, mnuAbrirPartida, "mnuAbrirPartida", [this] { mnuAbrirPartida_Click(); });
    mnuArchivos->addSeparator();
    item(mnuArchivos, mnuGuardarPartida, "mnuGuardarPartida", [this] { mnuGuardarPartida_Click(); });
    item(mnuArchivos, mnuGuararChat, "mnuGuararChat", [this] { mnuGuararChat_Click(); });
    item(mnuArchivos, mnuGuararImagen, "mnuGuararImagen", [this] { mnuGuararImagen_Click(); });
    mnuArchivos->addSeparator();
    item(mnuArchivos, mnuSalir, "mnuSalir", [this] { mnuSalir_Click(); });

    cabeza(mnuConectar, "mnuConectar");
    item(mnuConectar, mnuObtenerIp, "mnuObtenerIp", [this] { mnuObtenerIp_Click(); });
    mnuConectar->addSeparator();
    item(mnuConectar, mnuEstablecerconexion, "mnuEstablecerconexion", [this] { mnuEstablecerconexion_Click(); });
    mnuConectar->addSeparator();
    item(mnuConectar, mnuDesconectar, "mnuDesconectar", [this] { mnuDesconectar_Click(); });

    cabeza(mnuPartida, "mnuPartida");
    item(mnuPartida, mnuNuevaPartida, "mnuNuevaPartida", [this] { mnuNuevaPartida_Click(); });
    mnuPartida->addSeparator();
    item(mnuPartida, mnuRendirse, "mnuRendirse", [this] { mnuRendirse_Click(); });
    item(mnuPartida, mnuOfrecerTablas, "mnuOfrecerTablas", [this] { mnuOfrecerTablas_Click(); });
    item(mnuPartida, mnuRetroceder, "mnuRetroceder", [this] { mnuRetroceder_Click(); });
    mnuPartida->addSeparator();
    item(mnuPartida, mnuSetTablero, "mnuSetTablero", [this] { mnuSetTablero_Click(); });

    cabeza(mnuVer, "mnuVer");
    item(
        mnuVer, mnuMovimientos, "mnuMovimientos", [this] { mnuMovimientos_Click(); }, true);
    item(
        mnuVer, mnuVentanaChat, "mnuVentanaChat", [this] { mnuVentanaChat_Click(); }, true);
    item(
        mnuVer, mnuReloj, "mnuReloj", [this] { mnuReloj_Click(); }, true);
    item(
        mnuVer, mnuMostrarRanking, "mnuMostrarRanking", [this] { mnuMostrarRanking_Click(); }, true);
    mnuVer->addSeparator();
    item(
        mnuVer, mnuInvertirTablero, "mnuInvertirTablero", [this] { mnuInvertirTablero_Click(); }, true);
    item(
        mnuVer, mnuSonido, "mnuSonido", [this] { mnuSonido_Click(); }, true);
    item(
        mnuVer, mnuPointClick, "mnuPointClick", [this] { mnuPointClick_Click(); }, true);
    mnuVer->addSeparator();
    item(mnuVer, mnuRgb, "mnuRgb", [this] { mnuRgb_Click(); });
    mnuVer->addSeparator();
    item(mnuVer, mnuOpciones, "mnuOpciones", [this] { mnuOpciones_Click(); });

    cabeza(mnuAyuda, "mnuAyuda");
    item(mnuAyuda, mnuTemaAyuda, "mnuTemaAyuda", [this] { mnuTemaAyuda_Click(); });
    mnuAyuda->addSeparator();
    item(mnuAyuda, mnuActualizar, "mnuActualizar", [this] { mnuActualizar_Click(); });
    mnuAyuda->addSeparator();
    item(mnuAyuda, mnuAcerca, "mnuAcerca", [this] { mnuAcerca_Click(); });

    // The two pop-up menus live on the menu bar, hidden.
    cabeza(mnuChatList, "mnuChatList");
    item(mnuChatList, mnuCambiarNick, "mnuCambiarNick", [this] { mnuCambiarNick_Click(); });
    mnuChatList->addSeparator();
    item(mnuChatList, mnuCopiar, "mnuCopiar", [this] { mnuCopiar_Click(); });
    mnuChatList->addSeparator();
    item(mnuChatList, mnuChatListBorrar, "mnuChatListBorrar", [this] { mnuChatListBorrar_Click(); });
    mnuChatList->addSeparator();
    item(mnuChatList, mnuChatListGuardar, "mnuChatListGuardar", [this] { mnuChatListGuardar_Click(); });
    mnuChatList->menuAction()->setVisible(false);

    cabeza(mnuJugadas, "mnuJugadas");
    item(mnuJugadas, mnuCopiarJugadas, "mnuCopiarJugadas", [this] { mnuCopiarJugadas_Click(); });
    mnuJugadas->addSeparator();
    item(mnuJugadas, mnuGuardarComo, "mnuGuardarComo", [this] { mnuGuardarComo_Click(); });
    mnuJugadas->addSeparator();
    // The notation submenus are plain menus with no handler; only their checkable items act.
    mnuNotacion = mnuJugadas->addMenu(QString());
    mnuNotacion->setObjectName("mnuNotacion");
    mnuAlgebraico = mnuNotacion->addMenu(QString());
    mnuAlgebraico->setObjectName("mnuAlgebraico");
    item(
        mnuAlgebraico, mnuAlgebraicoEsp, "mnuAlgebraicoEsp", [this] { mnuAlgebraicoEsp_Click(); }, true);
    item(
        mnuAlgebraico, mnuAlgebraicoIng, "mnuAlgebraicoIng", [this] { mnuAlgebraicoIng_Click(); }, true);
    item(
        mnuAlgebraico, mnuAlgebraicoUsuario[0], "mnuAlgebraicoUsuario", [this] { mnuAlgebraicoUsuario_Click(0); },
        true);
    mnuAlgebraicoUsuario[0]->setVisible(false);
    item(
        mnuNotacion, mnuCordenadas, "mnuCordenadas", [this] { mnuCordenadas_Click(); }, true);
    // The Jugadas menu never shows on the bar; MenuDeJugadas pops it up through MenuContextual.
    mnuJugadas->menuAction()->setVisible(false);
}

void Mdi::CrearToolbar() {
    Toolbar1Barra = addToolBar(QString());
    Toolbar1Barra->setObjectName("Toolbar1");
    Toolbar1Barra->setMovable(false);
    Toolbar1Barra->setIconSize(QSize(16, 16));
    // The slots listed become separators with no handler; the rest of 1 to 27 are buttons (1, 3,
    // 4, 5, 7, …). Each button captures its own index, which Toolbar1_ButtonClick maps back
    // through AccionDeBoton.
    static const int separadores[] = {2, 6, 10, 15, 17, 21, 24, 26};
    for (int i = 1; i <= 27; ++i) {
        bool separador = std::find(std::begin(separadores), std::end(separadores), i) != std::end(separadores);
        if (separador) {
            Toolbar1[i] = Toolbar1Barra->addSeparator();
            continue;
        }
        Toolbar1[i] = Toolbar1Barra->addAction(QString());
        Toolbar1[i]->setObjectName(QString("Toolbar1_%1").arg(i));
        connect(Toolbar1[i], &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }
}

void Mdi::CargarImagenes() {
    // ImageList1 is filled from slot 1; slot 0 is left as it is.
    for (int n = 1; n <= 26; ++n) ImageList1[n] = CargarImagenLista(n);
    // Pairs of menu item and picture number; picture 20 serves both copy items.
    const std::pair<QAction*, int> menus[] = {
        {mnuAbrirPartida, 1}, {mnuGuardarPartida, 2}, {mnuGuararChat, 3},         {mnuGuararImagen, 4},
        {mnuSalir, 5},        {mnuObtenerIp, 6},      {mnuEstablecerconexion, 7}, {mnuDesconectar, 8},
        {mnuNuevaPartida, 9}, {mnuRendirse, 14},      {mnuActualizar, 23},        {mnuOfrecerTablas, 15},
        {mnuRgb, 10},         {mnuOpciones, 11},      {mnuTemaAyuda, 13},         {mnuAcerca, 16},
        {mnuCambiarNick, 21}, {mnuCopiar, 20},        {mnuChatListBorrar, 19},    {mnuCopiarJugadas, 20},
        {mnuSetTablero, 22},  {mnuRetroceder, 26}};
    for (const auto& [accion, n] : menus) accion->setIcon(QIcon(ImageList1[n]));
    // Pairs of toolbar slot and picture number: slot 11, the new-game button, takes picture 9, and
    // slot 27, the exit button, picture 5.
    const std::pair<int, int> botones[] = {{1, 1},   {3, 2},   {4, 3},   {5, 4},   {7, 6},   {8, 7},   {9, 8},
                                           {11, 9},  {12, 14}, {13, 15}, {14, 26}, {16, 22}, {18, 10}, {19, 11},
                                           {20, 12}, {22, 13}, {23, 16}, {25, 23}, {27, 5}};
    for (const auto& [boton, n] : botones) Toolbar1[boton]->setIcon(QIcon(ImageList1[n]));
    QIcon icono;
    // One icon holding the sizes 16 to 256 pixels, for the platform to choose from.
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) icono.addFile(QString(":/builtin/tavorin-%1.png").arg(lado));
    setWindowIcon(icono);
}

void Mdi::MDIForm_Load() {
    // cargada_ makes every call after the first do nothing; ::Mdi() makes that first call right
    // after construction.
    if (cargada_) return;
    cargada_ = true;
    CargarImagenes();
    setCaption(QString("Tavorin") + " Versión " + "1.56");
}

// ---- Placement ------------------------------------------------------------------

namespace {

// Where a child window's place is kept: its keys of Default.ini, the size only for
// the windows that the user sizes.
struct Sitio {
    // Returns the child window; called each time the place is read or stored.
    Forma& (*ventana)();
    ajustes::Clave top, left;
    std::optional<ajustes::Clave> width, height;
};

using enum ajustes::Clave;
const Sitio kSitios[] = {
    {[]() -> Forma& { return ::Tavorin(); }, TableroTop, TableroLeft, {}, {}},
    {[]() -> Forma& { return ::Chat(); }, ChatTop, ChatLeft, ChatWidth, ChatHeight},
    {[]() -> Forma& { return ::Jugadas(); }, JugadasTop, JugadasLeft, JugadasWidth, JugadasHeight},
    {[]() -> Forma& { return ::Reloj(); }, RelojTop, RelojLeft, {}, {}},
    {[]() -> Forma& { return ::Ranking(); }, RankingTop, RankingLeft, {}, {}},
    {[]() -> Forma& { return ::ListaPgn(); }, PgnTopInformacion, PgnLeftInformacion, {}, {}},
    {[]() -> Forma& { return ::PgnMovimientos(); }, PgnTopJugadas, PgnLeftJugadas, {}, {}},
    {[]() -> Forma& { return ::Cpu(); }, CpuTop, CpuLeft, {}, {}},
    {[]() -> Forma& { return ::fEpd(); }, EpdTop, EpdLeft, {}, {}},
};

// The exit sequence stores each window's place as the window has it then.
[[maybe_unused]] const bool kSitiosEnlazados = [] {
    // The reading sides are empty: stored places are applied by SituarHija, not through these
    // bindings.
    for (const Sitio& s : kSitios) {
        auto ventana = s.ventana;
        auto guardar = [ventana](double (Forma::*medida)() const) {
            return ajustes::Enlace{{},
                                   [ventana, medida] { return std::optional(ajustes::Numero((ventana().*medida)())); }};
        };
        ajustes::Enlazar(s.top, guardar(&Forma::Top));
        ajustes::Enlazar(s.left, guardar(&Forma::Left));
        if (s.width) ajustes::Enlazar(*s.width, guardar(&Forma::Width));
        if (s.height) ajustes::Enlazar(*s.height, guardar(&Forma::Height));
    }
    return true;
}();

// A child window's stored place (the shipped one for what is not a number), kept
// within what the main window's area can show when it is as large as a screen: its
// title bar reachable there, its size no larger.
void SituarHija(const Sitio& s) {
    Forma& f = s.ventana();
    // Stored left and top, with the window's current size unless it has both size keys.
    lugares::Lugar l{lugares::Leer(s.left), lugares::Leer(s.top), f.Width(), f.Height()};
    const bool tamano = s.width && s.height;
    if (tamano) {
        l.width = lugares::Leer(*s.width);
        l.height = lugares::Leer(*s.height);
    }
    QSize mayor;
    // expandedTo keeps the larger width and the larger height separately: screens of 1920×1040 and
    // 1280×1400 give 1920×1400, which may match no single screen.
    for (QScreen* p : QGuiApplication::screens()) mayor = mayor.expandedTo(p->availableGeometry().size());
    // The bounds start at the origin; the minimum size is 60×40 and 24 pixels of the title bar are
    // kept inside.
    l = lugares::Ajustar(l, {QRect(QPoint(0, 0), mayor)}, {QSize(60, 40), 24});
    f.setTop(l.top);
    f.setLeft(l.left);
    // Only windows with size keys get a size set; the others keep their own.
    if (!tamano) return;
    f.setWidth(l.width);
    f.setHeight(l.height);
}

}  // namespace

// Frame thickness per side: a frame from x 0 to 809 around a client from x 8 to 801 gives left and
// right margins of 8.
QMargins Mdi::Borde() const {
    const QRect f = frameGeometry(), g = geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// colocacion_ turns the client geometry and these margins into the place that Left, Top, Width and
// Height report.
lugares::Lugar Mdi::Lugar() const { return colocacion_.Leer(geometry(), Borde()); }

void Mdi::Situar(const lugares::Lugar& lugar) {
    // Aplicar gives the frame position to move to and the client size to resize to. The border is
    // watched only for a shown window; showEvent starts the watch for the first showing.
    const auto g = colocacion_.Aplicar(lugar, Borde());
    move(g.marco);
    resize(g.cliente);
    if (isVisible()) VigilarBorde();
}

void Mdi::SituarDesdeIni() {
    using enum ajustes::Clave;
    // The four keys are read, then the place is fitted against each screen's available area, with
    // the same minimum size MDIForm_Resize keeps and kAltoTitulo pixels of title bar kept on a
    // screen.
    const lugares::Lugar guardado{lugares::Leer(MdiLeft), lugares::Leer(MdiTop), lugares::Leer(MdiWidth),
                                  lugares::Leer(MdiHeight)};
    std::vector<QRect> pantallas;
    for (QScreen* p : QGuiApplication::screens()) pantallas.push_back(p->availableGeometry());
    Situar(lugares::Ajustar(guardado, pantallas, {QSize(7800 / TwipsPorPixel, 1500 / TwipsPorPixel), kAltoTitulo}));
}

void Mdi::SituarVentanas() {
    // Places every child in kSitios, then lets chat and moves lay out their contents for their new
    // sizes.
    for (const Sitio& s : kSitios) SituarHija(s);
    ::Chat().ChatResice();
    ::Jugadas().JugadasResice();
    // From here on Reacomodo may move the side windows and the exit sequence stores places.
    VentanasSituadas = true;
}

void Mdi::OcultarVentanas() {
    // The view keys are written from the checks only while the PGN browser is not showing; while
    // it shows, the keys keep what they had.
    if (!::ListaPgn().Visible()) {
        ajustes::Escribir(ajustes::Clave::VerJugadas, ajustes::Marca(Muestra(Lateral::Jugadas)));
        ajustes::Escribir(ajustes::Clave::VerChat, ajustes::Marca(Muestra(Lateral::Chat)));
        ajustes::Escribir(ajustes::Clave::VerReloj, ajustes::Marca(Muestra(Lateral::Reloj)));
        ajustes::Escribir(ajustes::Clave::VerElo, ajustes::Marca(Muestra(Lateral::Ranking)));
    }
    // Side windows are unloaded by their view check, the other windows by their own Visible().
    if (Muestra(Lateral::Jugadas)) ::Jugadas().Unload();
    if (Muestra(Lateral::Chat)) ::Chat().Unload();
    for (Forma* f : std::initializer_list<Forma*>{&::ColorRgb(), &::Conexion(), &::Ip(), &::Coronacion(), &::Nuevo(),
                                                  &::Opciones()})
        if (f->Visible()) f->Unload();
    if (Muestra(Lateral::Reloj)) ::Reloj().Unload();
    if (::Splash().Visible()) ::Splash().Unload();
    if (Muestra(Lateral::Ranking)) ::Ranking().Unload();
    if (::fEpd().Visible()) ::fEpd().Unload();
}

void Mdi::CorregirBorde() {
    // Maximised, minimised or hidden windows are left alone, and Corregir gives a geometry only
    // when the frame needs one.
    if (WindowState() != EstadoVentana::Normal || !isVisible()) return;
    if (auto g = colocacion_.Corregir(geometry(), Borde())) {
        move(g->marco);
        resize(g->cliente);
    }
}

void Mdi::VigilarBorde() {
    // Four single-shot runs at 0, 100, 500 and 1500 ms; each checks anew, so a run that finds
    // nothing to correct changes nothing.
    for (int ms : {0, 100, 500, 1500}) QTimer::singleShot(ms, this, [this] { CorregirBorde(); });
}

double Mdi::Left() const { return Lugar().left; }
double Mdi::Top() const { return Lugar().top; }
double Mdi::Width() const { return Lugar().width; }
double Mdi::Height() const { return Lugar().height; }
// Pixels of the area times TwipsPorPixel, the same twips the setters take.
double Mdi::ScaleHeight() const { return double(Area->height()) * TwipsPorPixel; }

// campo picks one field of lugares::Lugar: setWidth(9000) keeps the current left, top and height
// and places the window 9000 twips wide.
void Mdi::CambiarLugar(double lugares::Lugar::*campo, double twips) {
    auto l = Lugar();
    l.*campo = twips;
    Situar(l);
}

void Mdi::setLeft(double twips) { CambiarLugar(&lugares::Lugar::left, twips); }
void Mdi::setTop(double twips) { CambiarLugar(&lugares::Lugar::top, twips); }
void Mdi::setWidth(double twips) { CambiarLugar(&lugares::Lugar::width, twips); }
void Mdi::setHeight(double twips) { CambiarLugar(&lugares::Lugar::height, twips); }

void Mdi::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    // Situar watches only visible windows; this covers the first showing.
    VigilarBorde();
}

void Mdi::moveEvent(QMoveEvent* evento) {
    QMainWindow::moveEvent(evento);
    // Each move is checked at once, not through the timer.
    CorregirBorde();
}

Mdi::EstadoVentana Mdi::WindowState() const {
    // Minimised is tested first, so a window with both bits set counts as minimised.
    if (windowState() & Qt::WindowMinimized) return EstadoVentana::Minimizada;
    if (windowState() & Qt::WindowMaximized) return EstadoVentana::Maximizada;
    return EstadoVentana::Normal;
}

void Mdi::FijarEstadoVentana(EstadoVentana estado) {
    // Only the minimised and maximised bits are replaced; other state bits, such as full screen or
    // active, are kept.
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (estado == EstadoVentana::Minimizada) s |= Qt::WindowMinimized;
    if (estado == EstadoVentana::Maximizada) s |= Qt::WindowMaximized;
    QMainWindow::setWindowState(s);
}

void Mdi::Show() {
    // Shows, brings to the front and asks for focus, in that order.
    show();
    raise();
    activateWindow();
}

void Mdi::resizeEvent(QResizeEvent* evento) {
    QMainWindow::resizeEvent(evento);
    // The minimum size and state handling run before the border check.
    MDIForm_Resize();
    CorregirBorde();
}

void Mdi::changeEvent(QEvent* evento) {
    QMainWindow::changeEvent(evento);
    // Makes MDIForm_Resize run on a state change as well as on a resize.
    if (evento->type() == QEvent::WindowStateChange) MDIForm_Resize();
}

void Mdi::MDIForm_Resize() {
    using enum EstadoVentana;
    if (WindowState() != Minimizada) {
        // In the normal state the window is held to at least 7800 by 1500 twips, turned into
        // pixels; the resize re-enters resizeEvent, which then finds the size large enough.
        if (height() < 1500 / TwipsPorPixel && WindowState() == Normal) resize(width(), 1500 / TwipsPorPixel);
        if (width() < 7800 / TwipsPorPixel && WindowState() == Normal) resize(7800 / TwipsPorPixel, height());
    }
    // maximizada_ remembers the maximised state between calls; entering it returns early, without
    // painting the status bar.
    if (WindowState() == Maximizada && !maximizada_) {
        maximizada_ = true;
        return;
    }
    // Going from maximised to normal re-reads the stored place through SituarMdi instead of
    // keeping the size the platform restores.
    if (WindowState() == Normal && maximizada_) {
        maximizada_ = false;
        SituarMdi();
    }
    // Painted only while the window is visible.
    if (StatusBar && isVisible()) PaintStatusBar();
}

// ---- Files dropped on the window ------------------------------------------------

void Mdi::dragEnterEvent(QDragEnterEvent* evento) {
    // Any drag that carries URLs is accepted; the file type is checked only on drop.
    if (evento->mimeData()->hasUrls()) evento->acceptProposedAction();
}

void Mdi::dropEvent(QDropEvent* evento) {
    const auto urls = evento->mimeData()->urls();
    // Only the first URL counts, and only when it is a local file.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    FileDrop(urls.front().toLocalFile());
}

void Mdi::FileDrop(const QString& nombre) {
    QString ruta = nombre;
    // A path containing '~' is passed through RutaLarga before its extension is read.
    if (ruta.contains(u'~')) ruta = RutaLarga(ruta);
    const QString tipo = ExtensionDe(ruta);
    // Files with any other extension are ignored without a message.
    if (tipo == "tvp" || tipo == "epd" || tipo == "pgn") AbrirFichero(ruta);
}

// ---- Menus ----------------------------------------------------------------------

void Mdi::mnuSalir_Click() { Unload(); }

void Mdi::mnuSonido_Click() {
    // The triggered handler has put the pre-click check back, so this toggle is the click's one
    // effect; the key is written from the new state.
    mnuSonido->setChecked(!mnuSonido->isChecked());
    ajustes::Escribir(ajustes::Clave::Sonido, ajustes::Marca(mnuSonido->isChecked()));
}

void Mdi::mnuPointClick_Click() {
    // While the PGN browser shows, the mode does not change and nothing is written.
    if (::ListaPgn().Visible()) return;
    mnuPointClick->setChecked(!mnuPointClick->isChecked());
    ajustes::Escribir(ajustes::Clave::PointClick, ajustes::Marca(mnuPointClick->isChecked()));
    // A move begun in the other input mode is given up.
    auto& t = ::Tavorin();
    t.MovimientoAnulado();
    t.OcultarMarcador();
    t.Instantanea(1);
}

void Mdi::mnuInvertirTablero_Click() {
    auto& g = Reglas();
    auto& t = ::Tavorin();
    // A pending selection with attacked squares is dropped first, even when the flip is refused
    // below.
    if (!g.CasillasAtacantes.empty()) {
        g.Destino.clear();
        t.OcultarMarcador();
    }
    if (ModoPreparar || PartidaDeFichero) return;
    RepintarFichas = true;
    t.PaintTablero();
    // The new orientation is the opposite of the current check; the check itself is set only after
    // every piece has been redrawn.
    const bool aNegras = !mnuInvertirTablero->isChecked();
    t.RotularBordes(aNegras);
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            if (g.Casillas[x][y] == 0) continue;
            g.FichaOrigen = g.Casillas[x][y];
            RepintarTablero = true;
            t.IdibujoFicha(x, y);
        }
    }
    // The shared selection fields and redraw flags go back to zero and false, so later moves do
    // not see the last piece drawn here.
    g.FichaOrigen = 0;
    g.XDestino = 0;
    g.YDestino = 0;
    RepintarFichas = false;
    mnuInvertirTablero->setChecked(aNegras);
    t.Marco(0, 0, 0, 0);
    RepintarTablero = false;
}

void Mdi::mnuRgb_Click() {
    if (::ListaPgn().Visible()) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::NoConListaPgn), MB_ICONINFORMATION);
        return;
    }
    CentrarVentana(::ColorRgb());
    ::ColorRgb().Show();
    // Centred, the dialog goes beside the board where there is room, also when it was shown.
    ::Tavorin().ApartarDelTablero(::ColorRgb());
}

void Mdi::mnuOpciones_Click() {
    if (::ListaPgn().Visible() || PartidaDeFichero) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::NoConFichero), MB_ICONINFORMATION);
        return;
    }
    auto& o = ::Opciones();
    // Skins are refreshed and the dialog centred only when it opens; an open dialog is just shown
    // again.
    if (!o.Visible()) {
        CentrarVentana(o);
        o.RefrescarSkins();
        o.Show();
    } else {
        o.Show();
    }
}

void Mdi::mnuTemaAyuda_Click() {
    // RutaApp, with a slash added when it has none, followed by the page's name.
    QString ayuda = RutaApp;
    if (!ayuda.endsWith(u'/')) ayuda += u'/';
    ayuda += kPaginaAyuda;
    // What was not found (the page, the desktop's opener), or why the opener could not
    // open the page.
    auto avisar = [](const QString& falta, const QString& motivo) {
        const QString mensaje = falta.isEmpty() ? CambiarDolar(TextosIdioma[texto::AyudaNoAbierta], motivo)
                                                : CambiarDolar(TextosIdioma[texto::AyudaNoEncontrada], falta);
        MostrarMensaje("Tavorin", mensaje, MB_ICONINFORMATION);
    };
    if (!QFileInfo(ayuda).isFile()) {
        avisar(kPaginaAyuda, {});
        return;
    }
    // The callback receives the failure: with no opener found, xdg-open is named as missing;
    // otherwise the reason given is shown.
    escritorio::Abrir(
        ayuda, [avisar](const escritorio::Fallo& f) { avisar(f.sinAbridor ? "xdg-open" : QString(), f.motivo); });
}

void Mdi::mnuAcerca_Click() {
    CentrarVentana(::Splash());
    ::Splash().Show();
}

// isChecked is the state before the click, since the triggered handler put it back: unchecked
// shows the window and writes 1, checked unloads it and writes 0. While the PGN browser shows,
// nothing changes.
void Mdi::AlternarVentana(QAction* item, Forma& ventana, ajustes::Clave clave) {
    if (::ListaPgn().Visible()) return;
    if (!item->isChecked()) {
        ventana.Show();
        item->setChecked(true);
        ajustes::Escribir(clave, "1");
    } else {
        ventana.Unload();
        item->setChecked(false);
        ajustes::Escribir(clave, "0");
    }
}

void Mdi::mnuMovimientos_Click() { AlternarVentana(mnuMovimientos, ::Jugadas(), ajustes::Clave::VerJugadas); }
void Mdi::mnuVentanaChat_Click() { AlternarVentana(mnuVentanaChat, ::Chat(), ajustes::Clave::VerChat); }
void Mdi::mnuReloj_Click() { AlternarVentana(mnuReloj, ::Reloj(), ajustes::Clave::VerReloj); }
void Mdi::mnuMostrarRanking_Click() { AlternarVentana(mnuMostrarRanking, ::Ranking(), ajustes::Clave::VerElo); }

void Mdi::ElegirNotacion(QAction* item) {
    // Exactly the chosen item is checked; the other three are cleared.
    for (QAction* a : {mnuAlgebraicoEsp, mnuAlgebraicoIng, mnuAlgebraicoUsuario[0], mnuCordenadas})
        a->setChecked(a == item);
    // Any item other than the first three, that is the user's letters, stores 4, the numbering the
    // Notacion binding reads.
    const char* valor = item == mnuAlgebraicoEsp   ? "1"
                        : item == mnuAlgebraicoIng ? "2"
                        : item == mnuCordenadas    ? "3"
                                                   : "4";
    ajustes::Escribir(ajustes::Clave::Notacion, valor);
    MostrarNotacion();
}

void Mdi::mnuAlgebraicoEsp_Click() { ElegirNotacion(mnuAlgebraicoEsp); }
void Mdi::mnuAlgebraicoIng_Click() { ElegirNotacion(mnuAlgebraicoIng); }
void Mdi::mnuAlgebraicoUsuario_Click(int indice) { ElegirNotacion(mnuAlgebraicoUsuario[indice]); }
void Mdi::mnuCordenadas_Click() { ElegirNotacion(mnuCordenadas); }

void Mdi::mnuChatListBorrar_Click() { ::Chat().Borrar(); }

// Board orientation, point-and-click and sound live only in their menu checks; these accessors
// read and set them without writing Default.ini.
bool Mdi::TableroInvertido() const { return mnuInvertirTablero->isChecked(); }
void Mdi::FijarTableroInvertido(bool invertido) { mnuInvertirTablero->setChecked(invertido); }
bool Mdi::PointClick() const { return mnuPointClick->isChecked(); }
bool Mdi::ConSonido() const { return mnuSonido->isChecked(); }
void Mdi::FijarSonido(bool sonido) { mnuSonido->setChecked(sonido); }

namespace {
// Each side window maps to the view item whose check records whether it is shown.
QAction* ItemDe(const Mdi& m, Mdi::Lateral ventana) {
    switch (ventana) {
        case Mdi::Lateral::Jugadas: return m.mnuMovimientos;
        case Mdi::Lateral::Chat: return m.mnuVentanaChat;
        case Mdi::Lateral::Reloj: return m.mnuReloj;
        case Mdi::Lateral::Ranking: return m.mnuMostrarRanking;
    }
    return nullptr;
}
}  // namespace

// Reads the check only, not the window's own Visible().
bool Mdi::Muestra(Lateral ventana) const { return ItemDe(*this, ventana)->isChecked(); }
void Mdi::FijarMuestra(Lateral ventana, bool muestra) { ItemDe(*this, ventana)->setChecked(muestra); }

// Uses its own numbering, unlike the Notacion key: 1 coordinates, 2 Spanish, 3 English, 5 the
// user's letters; 4 and any other number give false.
bool Mdi::NotacionMarcada(int caja) const {
    switch (caja) {
        case 1: return mnuCordenadas->isChecked();
        case 2: return mnuAlgebraicoEsp->isChecked();
        case 3: return mnuAlgebraicoIng->isChecked();
        case 5: return mnuAlgebraicoUsuario[0]->isChecked();
        default: return false;
    }
}

// The status bar's pictures come from ImageList1, passed along with it.
void Mdi::PintarBarraEstado() { DibujarBarraEstado(StatusBar, ImageList1); }

void Mdi::MenuDeJugadas() { MenuContextual(mnuJugadas); }
void Mdi::MenuDeChat(const QPoint& donde) { mnuChatList->popup(donde); }

void Mdi::mnuCopiarJugadas_Click() { ::Jugadas().CopiarNotacion(); }

void Mdi::mnuCopiar_Click() { ::Chat().Copiar(); }

void Mdi::mnuNuevaPartida_Click() {
    if (::ListaPgn().Visible()) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::NoConListaPgn), MB_ICONINFORMATION);
        return;
    }
    // With the new-game dialog open or in prepare mode the command does nothing, without a
    // message.
    if (::Nuevo().Visible() || ModoPreparar) return;
    // A pending file, new-game or take-back request blocks a new game until it is answered.
    if (!FicheroPendiente.isEmpty() || NuevoPendiente || RetrocesoPendiente) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::EspereRespuesta), MB_ICONINFORMATION);
        return;
    }
    if (PartidaDeFichero) {
        MostrarMensaje("Tavorin", MensajeNumero(texto::NoConFichero), MB_ICONINFORMATION);
        return;
    }
    auto& g = Reglas();
    // Online, the Nuevo dialog is centred and shown; when a game type is set the user must answer
    // yes first, the second button being the default.
    if (g.Conectado) {
        if (g.TipoPartida != tipo_partida::Tipo::Ninguna &&
            MostrarMensaje("Tavorin", MensajeNumero(texto::ProponerNuevaPartida), MB_ICONINFORMATION, MB_YESNO,
                           MB_DEFBUTTON2) != IDYES)
            return;
        CentrarVentana(::Nuevo());
        ::Nuevo().Show();
        return;
    }
    // Offline, a new game means the engine window: nothing happens if it is open; otherwise a game
    // in progress is reset, the other windows are hidden, the moves item runs its own handler, and
    // the engine window is shown and initialised.
    auto& cpu = ::Cpu();
    if (cpu.Visible()) return;
    if (g.Turno != turno::Nadie) ReiniciarPartida();
    if (g.TipoPartida != tipo_partida::Tipo::Ninguna) ReiniciarPartida();
    OcultarVentanas();
    mnuMovimientos_Click();
    cpu.Show();
    cpu.VariableCPUCero();
    cpu.ActualizarCPU();
}

void Mdi::Player2() {
    // Clocks are zeroed and printed, the prepared-position flag cleared and the game forgotten
    // before Nuevo is told the new game was accepted; Instantanea(0) comes last.
    MinutosBlancas = SegundosBlancas = MinutosNegras = SegundosNegras = 0;
    ::Reloj().PrintTimerB();
    ::Reloj().PrintTimerN();
    PosicionPreparada = false;
    auto& t = ::Tavorin();
    t.OlvidarPartida();
    auto& g = Reglas();
    g.Turno = turno::Nadie;
    ::Nuevo().NuevoAceptado();
    t.Instantanea(0);
}

void Mdi::Ejecutar(QAction* item) {
    // An action with no stored handler does nothing here.
    auto i = manejadores_.find(item);
    if (i != manejadores_.end()) i->second();
}

// Toolbar slots map to menu items, so a button runs its item's handler. A button skips the
// triggered lambda, so for slot 20 mnuInvertirTablero_Click sees the current check, not a flipped
// one.
QAction* Mdi::AccionDeBoton(int indice) const {
    switch (indice) {
        case 1: return mnuAbrirPartida;
        case 3: return mnuGuardarPartida;
        case 4: return mnuGuararChat;
        case 5: return mnuGuararImagen;
        case 7: return mnuObtenerIp;
        case 8: return mnuEstablecerconexion;
        case 9: return mnuDesconectar;
        case 11: return mnuNuevaPartida;
        case 12: return mnuRendirse;
        case 13: return mnuOfrecerTablas;
        case 14: return mnuRetroceder;
        case 16: return mnuSetTablero;
        case 18: return mnuRgb;
        case 19: return mnuOpciones;
        case 20: return mnuInvertirTablero;
        case 22: return mnuTemaAyuda;
        case 23: return mnuAcerca;
        case 25: return mnuActualizar;
        default: return nullptr;  // separators; 27 unloads the window itself
    }
}

void Mdi::Toolbar1_ButtonClick(int indice) {
    // Slot 27 has no menu item; it unloads the window directly.
    if (indice == 27) {
        Unload();
        return;
    }
    if (QAction* item = AccionDeBoton(indice)) Ejecutar(item);
}

// ---- Exit sequence --------------------------------------------------------------

void Mdi::closeEvent(QCloseEvent* evento) {
    // The close is refused so the exit sequence decides, and it may leave the window open while a
    // disconnection is pending.
    evento->ignore();
    Unload();
}

void Mdi::Unload() { MDIForm_QueryUnload(); }

bool Mdi::MDIForm_QueryUnload() {
    // Engines are stopped and their library unloaded, pending connections closed and an open
    // Options dialog accepted, all before disconnecting and storing settings.
    auto& cpu = ::Cpu();
    if (cpu.Visible()) {
        cpu.cmdTerminar1();
        cpu.cmdTerminar2();
        cpu.VariableCPUCero();
        Reglas().Turno = turno::Nadie;
        Reglas().TipoPartida = tipo_partida::Tipo::Ninguna;
    }
    cpu.DescargarDLL();
    if (::Conexion().EnEspera()) CerrarConexionesPendientes();
    if (::Opciones().Visible()) ::Opciones().OpcionesAceptar();
    if (Reglas().Conectado) mnuDesconectar_Click();
    // If the connection is still up after disconnecting, the exit is left pending with
    // SalirPendiente set and true returned.
    if (Reglas().Conectado) {
        SalirPendiente = true;
        return true;
    }

    // A start-up that ends before the windows were placed has nothing of its own to store.
    if (!VentanasSituadas) Terminar(0);
    // Settings are saved only when AjustesEscribibles allows; the ranking scores are saved in
    // every case before Terminar(0).
    if (AjustesEscribibles()) ajustes::Guardar();
    ::Ranking().GrabarPuntuacion();
    Terminar(0);
}

}  // namespace forms

void SalirPorSenal(int senal) {
    // A box on the way takes its default answer unseen.
    ResponderMensaje = [](const CMensaje& m) -> long {
        // Replaces the message-box answerer: a box that is not yes/no gets IDOK, a yes/no box gets
        // its default button's answer, No for MB_DEFBUTTON2 and Yes otherwise.
        if (m.BotonesMensaje != MB_YESNO) return IDOK;
        return m.DefectoMensaje == MB_DEFBUTTON2 ? IDNO : IDYES;
    };
    // Settings are stored only once the windows were placed, as in MDIForm_QueryUnload.
    if (VentanasSituadas) {
        // The engines are asked to quit first, as at every exit; what is left ends
        // with Terminar.
        if (auto& cpu = ::Cpu(); cpu.Visible()) {
            cpu.cmdTerminar1();
            cpu.cmdTerminar2();
        }
        if (AjustesEscribibles()) ajustes::Guardar();
    }
    // Exit status 128 plus the signal number: 15 gives 143.
    Terminar(128 + senal);
}

// Created on the first call and not deleted here; MDIForm_Load runs right after construction,
// once.
forms::Mdi& Mdi() {
    static forms::Mdi* f = nullptr;
    if (!f) {
        f = new forms::Mdi;
        f->MDIForm_Load();
    }
    return *f;
}

namespace {
// Every form finds the main window through the forms runtime, and the modules below
// the windows close it and centre windows in it through its binding.
[[maybe_unused]] const bool kPrincipalRegistrada =
    (Forma::FijarPrincipal([] { return ::Mdi().Area; }, []() -> QWidget* { return &::Mdi(); }),
     EnlazarPrincipal({[] { ::Mdi().Unload(); }, [] { return ::Mdi().Width(); }, [] { return ::Mdi().ScaleHeight(); }}),
     true);
}  // namespace

void VentanasLaterales() {
    auto& m = ::Mdi();
    using Lateral = forms::Mdi::Lateral;
    // Each side window whose view check is set is shown, unless the PGN browser is showing.
    if (m.Muestra(Lateral::Reloj) && !::ListaPgn().Visible()) ::Reloj().Show();
    if (m.Muestra(Lateral::Chat) && !::ListaPgn().Visible()) ::Chat().Show();
    if (m.Muestra(Lateral::Jugadas) && !::ListaPgn().Visible()) ::Jugadas().Show();
    if (m.Muestra(Lateral::Ranking) && !::ListaPgn().Visible()) ::Ranking().Show();
}

void SituarMdi() { ::Mdi().SituarDesdeIni(); }

// ---- Language ---------------------------------------------------------------------

namespace {

// The items of section Menu, keys 1 to 30.
QAction* ItemMenu(int n) {
    // Keys 1 to 30 of section Menu; a menu head is given as its menuAction. Key 30, and any number
    // not listed, gives mnuRetroceder.
    auto& m = ::Mdi();
    switch (n) {
        case 1: return m.mnuArchivos->menuAction();
        case 2: return m.mnuAbrirPartida;
        case 3: return m.mnuGuardarPartida;
        case 4: return m.mnuGuararChat;
        case 5: return m.mnuGuararImagen;
        case 6: return m.mnuSalir;
        case 7: return m.mnuConectar->menuAction();
        case 8: return m.mnuObtenerIp;
        case 9: return m.mnuEstablecerconexion;
        case 10: return m.mnuDesconectar;
        case 11: return m.mnuPartida->menuAction();
        case 12: return m.mnuNuevaPartida;
        case 13: return m.mnuRendirse;
        case 14: return m.mnuOfrecerTablas;
        case 15: return m.mnuVer->menuAction();
        case 16: return m.mnuMovimientos;
        case 17: return m.mnuVentanaChat;
        case 18: return m.mnuReloj;
        case 19: return m.mnuMostrarRanking;
        case 20: return m.mnuInvertirTablero;
        case 21: return m.mnuSonido;
        case 22: return m.mnuPointClick;
        case 23: return m.mnuRgb;
        case 24: return m.mnuOpciones;
        case 25: return m.mnuAyuda->menuAction();
        case 26: return m.mnuTemaAyuda;
        case 27: return m.mnuAcerca;
        case 28: return m.mnuSetTablero;
        case 29: return m.mnuActualizar;
        default: return m.mnuRetroceder;
    }
}

// Keys 1 to 7 of section Jugadas; 7 and any other number give the English item. The user's-letters
// item has no key here.
QAction* ItemJugadas(int n) {
    auto& m = ::Mdi();
    switch (n) {
        case 1: return m.mnuCopiarJugadas;
        case 2: return m.mnuGuardarComo;
        case 3: return m.mnuNotacion->menuAction();
        case 4: return m.mnuAlgebraico->menuAction();
        case 5: return m.mnuCordenadas;
        case 6: return m.mnuAlgebraicoEsp;
        default: return m.mnuAlgebraicoIng;
    }
}

// Keys 1 to 4 of section Chat; 4 and any other number give mnuChatListGuardar.
QAction* ItemChat(int n) {
    auto& m = ::Mdi();
    switch (n) {
        case 1: return m.mnuCambiarNick;
        case 2: return m.mnuCopiar;
        case 3: return m.mnuChatListBorrar;
        default: return m.mnuChatListGuardar;
    }
}

void FilasAutor(idioma::Filas& f) {
    f.Especial(
        "Autor", "Nombre",
        [](const QString& nombre) {
            // The caption is the program name and version, then " - " and the name when that is
            // not empty; the reading side returns the current caption.
            QString titulo = QString("Tavorin") + " Versión " + kVersionPrograma;
            if (!nombre.isEmpty()) titulo += " - " + nombre;
            ::Mdi().setCaption(titulo);
        },
        [] { return QStringList{::Mdi().Caption()}; });
    // The status bar's texts change with the others.
    f.Despues([] {
        if (::Mdi().Visible()) PaintStatusBar();
    });
}

void FilasMenu(idioma::Filas& f) {
    // Each key binds a lambda that fetches its item only when the text is applied.
    for (int n = 1; n <= 30; ++n)
        f.Enlace("Menu", QString("Menu%1").arg(n), {idioma::Item([n] { return ItemMenu(n); })});
}

void FilasMenuJugadas(idioma::Filas& f) {
    for (int n = 1; n <= 7; ++n)
        f.Enlace("Jugadas", QString("Menu%1").arg(n), {idioma::Item([n] { return ItemJugadas(n); })});
}

void FilasMenuChat(idioma::Filas& f) {
    for (int n = 1; n <= 4; ++n)
        f.Enlace("Chat", QString("Menu%1").arg(n), {idioma::Item([n] { return ItemChat(n); })});
}

// Tips 1 to 30 on the toolbar's buttons (0: a key other windows use, or none).
void FilasTips(idioma::Filas& f) {
    // kBoton[n] is the toolbar slot for tip n: tip 1 slot 1, tip 2 slot 3, tip 16 slot 27, tip 29
    // slot 14, tip 30 slot 25; tips 18 to 28 hold 0.
    constexpr int kBoton[31] = {0,  1,  3, 4, 5, 7, 8, 9, 11, 12, 13, 18, 19, 20, 22, 23,
                                27, 16, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  14, 25};
    for (int n = 1; n <= 30; ++n) {
        std::vector<idioma::Destino> destinos;
        // A zero slot still registers its key, with no destination.
        if (const int i = kBoton[n]) destinos.push_back(idioma::Consejo([i] { return ::Mdi().Toolbar1[i]; }));
        f.Enlace("Tips", QString::number(n), std::move(destinos));
    }
}

// Static objects registering each filling function with its section of the language tables.
const idioma::Registro registroAutor(idioma::Tramo::Autor, FilasAutor);
const idioma::Registro registroMenu(idioma::Tramo::Menu, FilasMenu);
const idioma::Registro registroMenuJugadas(idioma::Tramo::MenuJugadas, FilasMenuJugadas);
const idioma::Registro registroMenuChat(idioma::Tramo::MenuChat, FilasMenuChat);
const idioma::Registro registroTips(idioma::Tramo::Tips, FilasTips);

}  // namespace
