// The attachment dialog: up to three documents of the card shown on the register
// screen, stored when chosen (copied into Documenti_Allegati, or into the archive's database),
// written back on "Applica e chiudi".
#pragma once

#include <QDialog>
#include <array>
#include <optional>

class QLineEdit;
class QPushButton;
class TPicture;

// Title and the one file type of the file-open dialog.
inline const char *const AttachDialogTitle = "Selezionare il file da allegare:";
inline const char *const AttachDialogFilter = "Tutti i file (*.*)";

class TfrmAllegaCartella : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAllegaCartella(QWidget *opener = nullptr);

    // The three slots: document names and descriptions, as the card holds them.
    struct TSlots
    {
        std::array<QString, 3> files;
        std::array<QString, 3> descs;
    };
    // Fills the slots (each text trimmed) before the screen shows.
    void setSlots(const TSlots &given);
    // What "Applica e chiudi" hands back for the card; nothing after "Annulla".
    const std::optional<TSlots> &choice() const { return m_applied; }

    // Who opened the dialog: only the register card takes the slots back.
    enum class TMode { Standalone, ForCard };
    Q_ENUM(TMode)
    void setMode(TMode mode) { m_mode = mode; }
    TMode mode() const { return m_mode; }

    QWidget *panContainer() const { return m_panContainer; }
    QLineEdit *txtFile01() const { return m_slots[0].file; }
    TPicture *imgCancella01() const { return m_slots[0].cancella; }
    QPushButton *btnSfoglia01() const { return m_slots[0].sfoglia; }
    QPushButton *btnApri01() const { return m_slots[0].apri; }
    QLineEdit *txtDesc01() const { return m_slots[0].desc; }
    QLineEdit *txtFile02() const { return m_slots[1].file; }
    TPicture *imgCancella02() const { return m_slots[1].cancella; }
    QPushButton *btnSfoglia02() const { return m_slots[1].sfoglia; }
    QPushButton *btnApri02() const { return m_slots[1].apri; }
    QLineEdit *txtDesc02() const { return m_slots[1].desc; }
    QLineEdit *txtFile03() const { return m_slots[2].file; }
    TPicture *imgCancella03() const { return m_slots[2].cancella; }
    QPushButton *btnSfoglia03() const { return m_slots[2].sfoglia; }
    QPushButton *btnApri03() const { return m_slots[2].apri; }
    QLineEdit *txtDesc03() const { return m_slots[2].desc; }
    QPushButton *btnAnnulla() const { return m_btnAnnulla; }
    QPushButton *btnApplica() const { return m_btnApplica; }

public slots:
    void btnSfoglia01Click() { browse(0); }
    void btnSfoglia02Click() { browse(1); }
    void btnSfoglia03Click() { browse(2); }
    void btnApri01Click() { openDocument(0); }
    void btnApri02Click() { openDocument(1); }
    void btnApri03Click() { openDocument(2); }
    void imgCancella01Click() { clearSlot(0); }
    void imgCancella02Click() { clearSlot(1); }
    void imgCancella03Click() { clearSlot(2); }
    void txtFile01Change() { fileNameChanged(0); }
    void txtFile02Change() { fileNameChanged(1); }
    void txtFile03Change() { fileNameChanged(2); }
    void btnApplicaClick();
    void btnAnnullaClick();

private:
    TMode m_mode = TMode::Standalone;
    std::optional<TSlots> m_applied;
    // The controls of one slot.
    struct TSlot
    {
        QLineEdit *file = nullptr;
        TPicture *cancella = nullptr;
        QPushButton *sfoglia = nullptr;
        QPushButton *apri = nullptr;
        QLineEdit *desc = nullptr;
    };
    std::array<TSlot, 3> m_slots{};
    QWidget *m_panContainer = nullptr;
    QPushButton *m_btnAnnulla = nullptr;
    QPushButton *m_btnApplica = nullptr;
    void browse(int slot);
    void openDocument(int slot);
    void clearSlot(int slot);
    void fileNameChanged(int slot);
};
