/*
 * A dialog for the window background. Three horizontal sliders with text boxes set the red, green
 * and blue parts, each 0 to 255, of the program-wide colour, and two options choose between the
 * gradient of that colour and the skin's picture. Boxes and sliders feed each other: a box's text
 * moves its slider, and a slider's change copies all three sliders into ColorRojo, ColorVerde and
 * ColorAzul, repaints, and puts the number back in the box. OK saves the colour and the choice to
 * the settings; Cancel reloads both from them. The settings bindings and the language and paint
 * registrations at the end reach the dialog through ColorRgb().
 */
#include "app/ColorRgb.h"

#include "app/Ajustes.h"
#include "app/ApiFunciones.h"
#include "app/Graficos.h"
#include "app/Idioma.h"
#include "app/Variables.h"
#include "platform/Controles.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace forms {

namespace {
// Set while FijarOpcion checks an option itself, so the toggled handlers skip their click work and
// FijarOpcion runs it once.
bool g_opcionDesdeCodigo = false;
}

ColorRgb::ColorRgb() : Forma(Dialogo, "ColorRgb") {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(8, 6, 290, 118);
    Lbl_RGBValues = new QLabel("RGB", Frame1);
    Lbl_RGBValues->setObjectName("Lbl_RGBValues");
    Lbl_RGBValues->setGeometry(236, 14, 44, 16);
    Lbl_RGBValues->setAlignment(Qt::AlignCenter);
    const char* nombres[3] = {"Lbl_Red", "Lbl_Green", "Lbl_Blue"};
    const QColor colores[3] = {Qt::red, QColor(0, 128, 0), Qt::blue};
    QLabel** etiquetas[3] = {&Lbl_Red, &Lbl_Green, &Lbl_Blue};
    QFont negrita("Sans Serif");
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    for (int i = 0; i < 3; ++i) {
        // Rows sit 26 pixels apart: red at 34, green at 60, blue at 86.
        int y = 34 + i * 26;
        QLabel* l = new QLabel(Frame1);
        l->setObjectName(nombres[i]);
        l->setGeometry(10, y, 60, 20);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colores[i]);
        l->setPalette(p);
        *etiquetas[i] = l;
        Scrl_RGB[i] = new QScrollBar(Qt::Horizontal, Frame1);
        Scrl_RGB[i]->setObjectName(QString("Scrl_RGB_%1").arg(i));
        Scrl_RGB[i]->setGeometry(74, y + 2, 156, 16);
        Scrl_RGB[i]->setRange(0, 255);
        Scrl_RGB[i]->setSingleStep(1);
        Scrl_RGB[i]->setPageStep(16);
        Txt_RGB[i] = new QLineEdit(Frame1);
        Txt_RGB[i]->setObjectName(QString("Txt_RGB_%1").arg(i));
        Txt_RGB[i]->setGeometry(236, y, 44, 20);
        Txt_RGB[i]->setFont(negrita);
        // White with black digits while they take input; disabled, the look of a disabled box.
        Txt_RGB[i]->setStyleSheet("QLineEdit:enabled { background: white; color: black; }");
        Txt_RGB[i]->installEventFilter(this);
        // The index is captured so that each box and slider knows which of the three parts it is.
        connect(Txt_RGB[i], &QLineEdit::textChanged, this, [this, i] { Txt_RGB_Change(i); });
        connect(Scrl_RGB[i], &QScrollBar::valueChanged, this, [this, i] { Scrl_RGB_Change(i); });
    }
    Option1 = new QRadioButton(this);
    Option1->setObjectName("Option1");
    Option1->setGeometry(14, 132, 190, 22);
    Option1->setChecked(true);
    Option2 = new QRadioButton(this);
    Option2->setObjectName("Option2");
    Option2->setGeometry(14, 158, 190, 22);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !g_opcionDesdeCodigo) Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !g_opcionDesdeCodigo) Option2_Click();
    });
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(208, 130, 90, 26);
    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(208, 160, 90, 26);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    FijarTeclas(Command1, Command2);
    setFixedSize(306, 194);
}

void ColorRgb::Form_Load() { CentrarVentana(*this); }

void ColorRgb::Form_Activate() {
    // Each box moves its slider, and a slider's change takes all three sliders as the
    // colour: the colour is read before the first box changes, or the sliders not yet
    // set would overwrite it.
    const long colores[3] = {ColorRojo, ColorVerde, ColorAzul};
    for (int i = 0; i < 3; ++i) Txt_RGB[i]->setText(QString::number(colores[i]));
}

void ColorRgb::Form_Unload(bool& cancelar) {
    // Closing only hides the dialog; its widgets and their values stay for the next showing.
    cancelar = true;
    Hide();
}

bool ColorRgb::Txt_RGB_KeyPress(int indice, int tecla) {
    (void)indice;
    // Backspace (8) and digits are accepted; anything else beeps, and eventFilter then drops the
    // key.
    if (tecla == 8 || (tecla >= '0' && tecla <= '9')) return true;
    controles::Pitido();
    return false;
}

void ColorRgb::Txt_RGB_Change(int i) {
    double v = controles::Val(Txt_RGB[i]->text());
    // A number above 255 beeps and restores the box from its slider; setting that text runs this
    // method again, which then finds a value in range and an unchanged slider.
    if (v <= 255) {
        Scrl_RGB[i]->setValue(int(v));
    } else {
        controles::Pitido();
        Txt_RGB[i]->setText(QString::number(Scrl_RGB[i]->value()));
    }
    // Keeps the caret at the end, since the text may just have been replaced.
    Txt_RGB[i]->setCursorPosition(Txt_RGB[i]->text().size());
}

void ColorRgb::Scrl_RGB_Change(int i) {
    ColorRojo = Scrl_RGB[0]->value();
    ColorVerde = Scrl_RGB[1]->value();
    ColorAzul = Scrl_RGB[2]->value();
    // With the gradient option the dialog itself is repainted as well; otherwise only
    // PintarVentana(0) is called.
    if (Option1->isChecked()) {
        PintarControles(*this);
        PintarDegradado(ScaleWidth(), ScaleHeight(), *this);
    } else {
        PintarVentana(0);
    }
    QString texto = QString::number(Scrl_RGB[i]->value());
    // Text is written only when it differs, so the round trip from box to slider to box stops here
    // instead of looping.
    if (Txt_RGB[i]->text() != texto) Txt_RGB[i]->setText(texto);
}

void ColorRgb::Option1_Click() {
    for (int i = 0; i < 3; ++i) {
        Txt_RGB[i]->setEnabled(true);
        Scrl_RGB[i]->setEnabled(true);
    }
    // The colour is taken from the sliders again before painting, as Scrl_RGB_Change does.
    ColorRojo = Scrl_RGB[0]->value();
    ColorVerde = Scrl_RGB[1]->value();
    ColorAzul = Scrl_RGB[2]->value();
    PintarControles(*this);
    PintarDegradado(ScaleWidth(), ScaleHeight(), *this);
    PintarVentana(0);
}

void ColorRgb::Option2_Click() {
    for (int i = 0; i < 3; ++i) {
        Txt_RGB[i]->setEnabled(false);
        Scrl_RGB[i]->setEnabled(false);
    }
    PintarVentana(0);
}

void ColorRgb::FijarOpcion(int cual) {
    QRadioButton* o = cual == 1 ? Option1 : Option2;
    // An option that is already checked gets no click work.
    if (o->isChecked()) return;
    g_opcionDesdeCodigo = true;
    o->setChecked(true);
    g_opcionDesdeCodigo = false;
    // Called directly so that the work runs once, after setChecked has returned.
    if (cual == 1)
        Option1_Click();
    else
        Option2_Click();
}

bool ColorRgb::EsquemaElegido() const { return Option1->isChecked(); }
bool ColorRgb::SistemaElegido() const { return Option2->isChecked(); }

void ColorRgb::Command1_Click() {
    long* colores[3] = {&ColorRojo, &ColorVerde, &ColorAzul};
    for (int i = 0; i < 3; ++i) {
        // An empty box keeps the value its slider shows.
        auto v = controles::AEntero(Txt_RGB[i]->text());
        *colores[i] = v ? std::clamp(*v, 0L, 255L) : Scrl_RGB[i]->value();
    }
    // Saved as red:green:blue, e.g. 40:56:84; a typed 300 has already been clamped to 255 above.
    ajustes::Escribir(ajustes::Clave::Color, QString("%1:%2:%3").arg(ColorRojo).arg(ColorVerde).arg(ColorAzul));
    if (Option1->isChecked()) ajustes::Escribir(ajustes::Clave::Fondo, "1");
    if (Option2->isChecked()) ajustes::Escribir(ajustes::Clave::Fondo, "2");
    PintarVentana(0);
    Unload();
}

void ColorRgb::Command2_Click() {
    auto fondo = controles::AEntero(ajustes::Leer(ajustes::Clave::Fondo));
    if (fondo && *fondo == 1) FijarOpcion(1);
    if (fondo && *fondo == 2) FijarOpcion(2);
    // The colour starts from 0 before LeerColor reads the saved text; a saved Fondo other than 1
    // or 2 leaves the options as they are.
    ColorRojo = ColorVerde = ColorAzul = 0;
    LeerColor(ajustes::Leer(ajustes::Clave::Color), ColorRojo, ColorVerde, ColorAzul);
    PintarVentana(0);
    Unload();
}

bool ColorRgb::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && !controles::TeclaDeFoco(evento)) {
        for (int i = 0; i < 3; ++i) {
            if (objeto != Txt_RGB[i]) continue;
            auto* e = static_cast<QKeyEvent*>(evento);
            // Backspace maps to 8 and keys without text map to 0, the codes that Txt_RGB_KeyPress
            // and the test below use.
            int tecla = e->key() == Qt::Key_Backspace ? 8 : e->text().isEmpty() ? 0 : e->text().at(0).unicode();
            // Enter is the dialog's OK.
            if (tecla == 0 || tecla == '\r') return Forma::eventFilter(objeto, evento);
            // A refused key is consumed here, so it never reaches the box.
            if (!Txt_RGB_KeyPress(i, tecla)) return true;
        }
    }
    return Forma::eventFilter(objeto, evento);
}

}  // namespace forms

namespace {

// The background kind (1 gradient of the colour, 2 the skin's picture) and the colour
// as Default.ini keeps them.
[[maybe_unused]] const bool kAjustesEnlazados = [] {
    // Loading Fondo sets the matching option through FijarOpcion, which also runs its click work;
    // any other value is ignored. Neither key has a getter, and their rows are not Salida, so
    // Guardar skips them and Command1 writes them instead.
    ajustes::Enlazar(ajustes::Clave::Fondo, {[](const QString& texto) {
                                                 auto v = controles::AEntero(texto);
                                                 if (v && (*v == 1 || *v == 2)) ::ColorRgb().FijarOpcion(int(*v));
                                             },
                                             {}});
    ajustes::Enlazar(ajustes::Clave::Color,
                     {[](const QString& texto) { LeerColor(texto, ColorRojo, ColorVerde, ColorAzul); }, {}});
    return true;
}();

}  // namespace

// The one dialog is held through this static pointer, which is handed to InstanciaForma.
forms::ColorRgb& ColorRgb() {
    static forms::ColorRgb* f = nullptr;
    return InstanciaForma(f);
}

// ---- Language and painting ------------------------------------------------------

namespace {

void FilasColor(idioma::Filas& f) {
    using namespace idioma;
    // Each entry ties a key of the language file's Color section to a widget; the lambdas look up
    // the dialog only when they are called.
    f.Enlace("Color", "Titulo", {Leyenda([]() -> Forma& { return ::ColorRgb(); })});
    f.Enlace("Color", "Frame1", {Texto([] { return ::ColorRgb().Frame1; })});
    f.Enlace("Color", "Texto1", {Texto([] { return ::ColorRgb().Lbl_Red; })});
    f.Enlace("Color", "Texto2", {Texto([] { return ::ColorRgb().Lbl_Green; })});
    f.Enlace("Color", "Texto3", {Texto([] { return ::ColorRgb().Lbl_Blue; })});
    f.Enlace("Color", "Opcion1", {Texto([] { return ::ColorRgb().Option1; })});
    f.Enlace("Color", "Opcion2", {Texto([] { return ::ColorRgb().Option2; })});
    f.Botones([] { return ::ColorRgb().Command1; }, [] { return ::ColorRgb().Command2; });
}
const idioma::Registro registroIdioma(idioma::Tramo::Color, FilasColor);

// The paint step colours the frame and both options with the given colour; the bool argument is
// not used.
const pintura::Registro registroPintura(pintura::Orden::Color,
                                        {0, []() -> Forma& { return ::ColorRgb(); },
                                         [](const QColor& c, bool) {
                                             auto& f = ::ColorRgb();
                                             pintura::ColorearControles({f.Frame1, f.Option1, f.Option2}, c);
                                         }});

}  // namespace
