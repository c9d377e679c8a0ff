/*
 * Shared fixture for the file tests. SetUp and TearDown wrap each test in a fresh Entorno, with
 * Reiniciar before and after. Reiniciar stops the board's timers, hides the forms, clears the game
 * flags, the clocks, the send queue and the recorded messages. Enviar moves queued network lines
 * into enviados, and Reproducir drives the board's timers by hand. ResponderDialogo answers the
 * next file dialog from a polling timer.
 */
#include "ficheros_prueba.h"

#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Tavorin.h"
#include "engines/Cpu.h"
#include "files/ListaPgn.h"
#include "files/SetTableroF.h"
#include "files/fEpd.h"
#include "juego.h"
#include "network/Reloj.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QFileDialog>
#include <QTimer>

#include <sstream>

// The Entorno must exist and be started before Reiniciar, which clears its message, answer and
// text lists.
void Ficheros::SetUp() {
    e = std::make_unique<Entorno>();
    e->Arrancar();
    Reiniciar();
}

// Reiniciar runs before e is reset because it still writes to e's lists.
void Ficheros::TearDown() {
    Reiniciar();
    e.reset();
}

void Ficheros::Reiniciar() {
    auto& t = Tavorin();
    t.SendTvp->stop();
    t.TimerRetrasoTVP->stop();
    for (Forma* f : std::initializer_list<Forma*>{&fEpd(), &SetTableroF(), &ListaPgn(), &Cpu()}) f->Hide();
    // The browser's save buttons show only while it saves.
    ListaPgn().Command2[1]->hide();
    ListaPgn().Command2[2]->hide();
    auto& g = Reglas();
    g.Conectado = false;
    ModoPreparar = PartidaDeFichero = PosicionPreparada = false;
    ReiniciarPartida();
    g.MiColor.clear();
    Mdi().mnuInvertirTablero->setChecked(true);
    Mdi().mnuInvertirTablero_Click();
    MinutosBlancas = SegundosBlancas = MinutosNegras = SegundosNegras = 0;
    Reloj().PrintTimerB();
    Reloj().PrintTimerN();
    FicheroPendiente.clear();
    NumColaEnvio = 0;
    enviados.clear();
    e->mensajes.clear();
    e->respuestas.clear();
    e->textos.clear();
}

void Ficheros::Conectar() { Reglas().Conectado = true; }

void Ficheros::Enviar() {
    // ColaEnvio is read from index 1 through NumColaEnvio inclusive. Zeroing the count empties the
    // queue, so a second call adds nothing.
    for (long i = 1; i <= NumColaEnvio; ++i) enviados << ColaEnvio[size_t(i)];
    NumColaEnvio = 0;
}

void Ficheros::Reproducir() {
    auto& t = Tavorin();
    // The 5000-tick cap stops a timer that keeps restarting from hanging the test. SendTvp fires
    // before TimerRetrasoTVP, and each pass first collects what the previous tick queued.
    for (int i = 0; i < 5000 && (t.SendTvp->isActive() || t.TimerRetrasoTVP->isActive()); ++i) {
        Enviar();
        if (t.SendTvp->isActive())
            t.SendTvp_Timer();
        else
            t.TimerRetrasoTVP_Timer();
    }
    Enviar();
}

std::string Ficheros::Vistos() const {
    QStringList v;
    for (const auto& m : e->mensajes) {
        QString n = m.texto;
        // Each message becomes the index of its TextosIdioma entry, counted from 1, and a later
        // match wins. Unmatched text is kept as it is, so one message of text 55 gives "55".
        for (int i = 1; i < int(TextosIdioma.size()); ++i)
            if (TextosIdioma[size_t(i)] == m.texto) n = QString::number(i);
        v << n;
    }
    return v.join(u'|').toStdString();
}

void Ficheros::Jugar(const std::string& jugadas) {
    auto& g = Reglas();
    // Turno 0 means no game is running, so White is given the move before playing.
    if (g.Turno == 0) g.Turno = 1;
    std::istringstream in(jugadas);
    std::string j;
    while (in >> j) ASSERT_TRUE(rules_test::Jugar(g, j).valido) << j;
}

QString Ficheros::Color(int lado) {
    const QString& pregunta = TextosIdioma[59];
    // Side 1 takes the fourth-from-last character of the question text; any other side takes the
    // second-from-last.
    return pregunta.mid(pregunta.size() - (lado == 1 ? 4 : 2), 1);
}

Dialogo::~Dialogo() { delete reloj; }

std::unique_ptr<Dialogo> ResponderDialogo(const QString& ruta, int filtro) {
    auto d = std::make_unique<Dialogo>();
    Dialogo* p = d.get();
    p->reloj = new QTimer;
    p->reloj->setInterval(5);
    // The 5 ms timer keeps polling until a visible QFileDialog appears. filtro counts from 1, and
    // 0 or an out-of-range value keeps the dialog's own filter. An empty ruta cancels the dialog.
    QObject::connect(p->reloj, &QTimer::timeout, [p, ruta, filtro] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            if (!dialogo || !dialogo->isVisible()) continue;
            p->reloj->stop();
            p->visto = true;
            p->titulo = dialogo->windowTitle();
            p->carpeta = dialogo->directory().absolutePath();
            p->filtros = dialogo->nameFilters();
            if (filtro > 0 && filtro <= p->filtros.size()) dialogo->selectNameFilter(p->filtros[filtro - 1]);
            p->filtroElegido = dialogo->selectedNameFilter();
            if (ruta.isEmpty()) {
                dialogo->reject();
                return;
            }
            // An existing file is overwritten without a confirmation box.
            dialogo->setOption(QFileDialog::DontConfirmOverwrite);
            TeclearNombre(dialogo, ruta);
            static_cast<QDialog*>(dialogo)->accept();
            return;
        }
    });
    p->reloj->start();
    return d;
}
