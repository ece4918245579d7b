// The program's own texts (results, questions, titles) in one place, for the engines and both
// front ends. They are shown exactly as written here, leading blanks and line breaks included.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo::texts {

// Box titles.
inline constexpr const char* kMakerTitle = "  Morvane";
inline constexpr const char* kQuestionTitle = " Morvane";
inline constexpr const char* kConfirmTitle = "  Confirme Operación";
inline constexpr const char* kSplitQuestionTitle = " Confirme Operación";
inline constexpr const char* kSkippingCheckTitle = "  Omitiendo comprobacion";

// The engines' result on success; every other result is a text for the user.
inline constexpr const char* kGood = "good";

inline constexpr const char* kCancelled = "Operación cancelada por el usuario....";
inline constexpr const char* kUserCancelled = "Usuario cancelo la operación";
inline constexpr const char* kSourceMissing = "Archivo NO existe!";
inline constexpr const char* kWrongSize = "Tamaño incorrecto";
inline constexpr const char* kSourceTooSmall = "Ese archivo es mas pequeño que el tamaño del corte";
inline constexpr const char* kTooManyParts =
    "Si usamos ese tamaño saldran 1,000 o mas partes....\r\n\r\nSolo puedo cortar hasta 999 segmentos.";
inline constexpr const char* kCorruptPart0 = "El archivo [*.0], esta corrupto..";
inline constexpr const char* kCrcMismatch =
    "El CRC del archivo origen con el creado, NO coinciden!\r\n\r\n"
    "Alguna de las partes debe estar dañada o faltan partes..";
inline constexpr const char* kSplitWithoutCrc = "El archivo fue cortado sin la opcion, verificar CRC !";
inline constexpr const char* kCannotWriteThere = "No se puede escribir en la ruta indicada";
inline constexpr const char* kNoDestination = "Error en la ruta indicada";

// Reports of a finished job; the join's and the command line's boxes break lines with LF.
inline constexpr const char* kJobDone = "Trabajo terminado.";
inline constexpr const char* kRebuilt = "Se ha recreado el archivo original.";
inline constexpr const char* kSomethingWentWrong = "Algo salio mal!";
std::string PartsWritten(int count);  // "Archivo cortado en 3 Partes."
// Said after a split whose CRC-32 the header's field cannot hold (0x80000000, or a value that
// would read below 700): the set is written as the format requires and reads as cut without one.
inline constexpr const char* kCrcNotRecordable =
    "Aviso: el CRC-32 de este archivo no se puede guardar en la parte 0 (el formato lo leería como \"sin CRC\"), "
    "así que al pegar no se podrá verificar.";

// The folder chooser's loop.
inline constexpr const char* kChooseDestination = "Seleccione la carpeta DESTINO";
inline constexpr const char* kNoWriteAccess =
    "No tiene acceso de escritura a esa ruta !\r\n\r\n¿Desea cancelar la operacion?";
inline constexpr const char* kCancelQuestion = "¿Desea cancelar la operación?";

// The join's medium loop, naming the part that vanished.
std::string InsertMedium(const std::string& partPath);
std::string MediumNotFound(const std::string& partPath);

// Recovery data (PAR 2.0 files beside the parts).
inline constexpr const char* kRecoveryProgramMissing =
    "No se encuentra el programa par2, que crea y usa los datos de recuperación.\r\n\r\n"
    "Instálelo (en Debian y Ubuntu: apt install par2) y vuelva a intentarlo.";
std::string RecoveryProgramNotStarted(const std::string& reason);
// par2 ended with exitCode; lastLines: the last lines it printed.
std::string RecoveryProgramFailed(int exitCode, const std::string& lastLines);
std::string RecoveryFileInTheWay(const std::string& path);
std::string NoRecoveryFiles(const std::string& part0Path);
std::string PartDamaged(const std::string& path);    // "La parte [x.4] está dañada."
std::string PartMissing(const std::string& path);    // "Falta la parte [x.2]."
std::string PartRebuilt(const std::string& path);
// Whether the recovery data can rebuild the count parts found missing or damaged.
std::string CanRebuild(int count);
std::string CannotRebuild(int beyondRepair);
// A repair refused because beyondRepair parts lie beyond the recovery data.
std::string BeyondRepair(int beyondRepair);
inline constexpr const char* kSetWhole = "El juego de cortes está completo.";
inline constexpr const char* kSetChangedDuringRepair =
    "Las partes cambiaron mientras se reparaban (¿otro corte con el mismo nombre?): no se cambia nada.";
// The join panel's question for a set that cannot be joined but can be repaired.
inline constexpr const char* kRepairQuestion =
    "Este juego de cortes no se puede pegar tal como está, pero los datos de recuperación que tiene al lado "
    "pueden reconstruir las partes dañadas o que faltan.\r\n\r\n¿Desea repararlo ahora y pegarlo después?";

// The split's refusal of a name whose header a reader could not parse (blank, or too long for the
// first 280 bytes of part 0).
std::string NameDoesNotFitHeader(const std::string& name);
// The split's refusal of a set that another split is writing at this moment.
std::string SetBeingWritten(const std::string& part0Path);

// The name is shown escaped (EscapedName).
std::string OverwriteQuestion(const std::string& name);
// Two paths in one folder whose names differ only in case: one file on FAT, exFAT, NTFS and
// case-folded folders, so neither may be written or deleted for the other.
std::string NamesDifferOnlyInCase(const std::string& first, const std::string& second);
std::string MissingPart(const std::string& path);
// The name a header records has a character the file names of this system cannot hold.
std::string NameNotWritableHere(const std::string& name);
std::string WrongPartLength(const std::string& path, std::int64_t length);
// A part whose length or change time moved while the join read it.
std::string PartChangedWhileRead(const std::string& path);
// The length check of a rebuilt file of actualLength bytes that should have expectedLength.
std::string WrongRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength);

}  // namespace zelvo::texts
