// The attachment dialog: up to three documents of the card shown on the register
// screen, stored when chosen (copied into Documenti_Allegati, or into the archive's database),
// written back on "Applica e chiudi".
#pragma once

#include <array>
#include <optional>

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TPicture;
class TRectangle;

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

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *imgLogo = nullptr;

    TRectangle *shpFile01 = nullptr, *shpFile02 = nullptr, *shpFile03 = nullptr;
    QLabel *lblFile01 = nullptr, *lblFile02 = nullptr, *lblFile03 = nullptr;
    QLineEdit *txtFile01 = nullptr, *txtFile02 = nullptr, *txtFile03 = nullptr;
    TPicture *imgCancella01 = nullptr, *imgCancella02 = nullptr, *imgCancella03 = nullptr;
    QPushButton *btnSfoglia01 = nullptr, *btnSfoglia02 = nullptr, *btnSfoglia03 = nullptr;
    QPushButton *btnApri01 = nullptr, *btnApri02 = nullptr, *btnApri03 = nullptr;
    QLabel *lblDesc01 = nullptr, *lblDesc02 = nullptr, *lblDesc03 = nullptr;
    QLineEdit *txtDesc01 = nullptr, *txtDesc02 = nullptr, *txtDesc03 = nullptr;

    QPushButton *btnAnnulla = nullptr;
    QPushButton *btnApplica = nullptr;
    QLabel *lblMemory = nullptr;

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
    std::optional<TSlots> m_applied;
    struct TSlot
    {
        QLineEdit *file;
        QLineEdit *desc;
        QPushButton *apri;
    };
    std::array<TSlot, 3> slotControls() const;
    void browse(int slot);
    void openDocument(int slot);
    void clearSlot(int slot);
    void fileNameChanged(int slot);
};
