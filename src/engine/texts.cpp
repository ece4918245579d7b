/*
 * Builds the user texts that need a count, code, path or name spliced in, each by plain string
 * concatenation into a new string; the fixed texts are constants in the header. Line breaks are
 * written as "\r\n" because the boxes show texts exactly as given. Byte lengths go through
 * GroupThousands to get commas between groups of three. The two texts that name files the user
 * picked pass the names through EscapedName, while the texts about parts and recovery files splice
 * their paths in raw.
 */
#include "engine/texts.h"

#include "engine/text_helpers.h"

namespace zelvo::texts {

std::string PartsWritten(int count) { return "Archivo cortado en " + std::to_string(count) + " Partes."; }

std::string RecoveryProgramNotStarted(const std::string& reason) {
    return "No se pudo ejecutar el programa par2: " + reason;
}

std::string RecoveryProgramFailed(int exitCode, const std::string& lastLines) {
    std::string text = "El programa par2 terminó con el código " + std::to_string(exitCode);
    // With no captured output the sentence simply ends with a period; otherwise a colon, a line
    // break and the lines follow, so code 1 with "x" gives "...código 1:\r\nx".
    return lastLines.empty() ? text + "." : text + ":\r\n" + lastLines;
}

std::string RecoveryFileInTheWay(const std::string& path) {
    return "Ya existe [" + path + "] y no son datos de recuperación de este juego de cortes: no lo reemplazo.";
}

std::string NoRecoveryFiles(const std::string& part0Path) {
    return "No hay datos de recuperación (archivos .par2) de [" + part0Path + "].";
}

std::string PartDamaged(const std::string& path) { return "La parte [" + path + "] está dañada."; }

std::string PartMissing(const std::string& path) { return "Falta la parte [" + path + "]."; }

std::string PartRebuilt(const std::string& path) { return "Parte [" + path + "] reconstruida."; }

// Only a count of exactly 1 takes the singular sentence; every other count, 0 included, takes the
// plural with the number, so 3 gives "...estas 3 partes."
std::string CanRebuild(int count) {
    if (count == 1) return "Los datos de recuperación pueden reconstruir esta parte.";
    return "Los datos de recuperación pueden reconstruir estas " + std::to_string(count) + " partes.";
}

// The same split as CanRebuild: 1 gives the fixed singular text, and 2 gives "...no alcanzan: 2
// partes no se pueden reconstruir."
std::string CannotRebuild(int beyondRepair) {
    if (beyondRepair == 1) return "Los datos de recuperación no alcanzan: 1 parte no se puede reconstruir.";
    return "Los datos de recuperación no alcanzan: " + std::to_string(beyondRepair) +
           " partes no se pueden reconstruir.";
}

std::string BeyondRepair(int beyondRepair) {
    // Built on CannotRebuild so both texts always give the same sentence for a count, followed by
    // a blank line and the note that nothing was changed.
    return CannotRebuild(beyondRepair) + "\r\n\r\nNo se ha cambiado nada.";
}

std::string NameDoesNotFitHeader(const std::string& name) {
    return "El nombre del archivo [" + name + "] no cabe en la cabecera de la parte 0 "
           "(es demasiado largo o esta en blanco).\r\nRenombre el archivo antes de cortarlo.";
}

std::string SetBeingWritten(const std::string& part0Path) {
    return "Otro corte está escribiendo ahora las partes [" + part0Path +
           "].\r\n\r\nEspere a que termine o elija otro nombre o carpeta de destino.";
}

std::string OverwriteQuestion(const std::string& name) {
    // The name is escaped here, unlike the part paths in the texts above.
    return "El archivo [" + EscapedName(name) + "] ya existe!\r\n¿Desea sobre-escribirlo?";
}

std::string NamesDifferOnlyInCase(const std::string& first, const std::string& second) {
    return "[" + EscapedName(first) + "] y [" + EscapedName(second) +
           "] solo difieren en mayúsculas y minúsculas: en muchos sistemas de archivos (FAT, exFAT, NTFS) son el "
           "mismo archivo, así que no escribo ni borro uno en lugar del otro.\r\n\r\nElija otro nombre o carpeta "
           "de destino.";
}

std::string InsertMedium(const std::string& partPath) {
    return "Coloque el CD o el Diskette que contiene la siguiente parte....\r\n[" + partPath +
           "]\r\n\r\nPulse [Enter] para continuar.";
}

std::string MediumNotFound(const std::string& partPath) {
    return "Lo siento, no puedo encontrar la siguiente parte....\r\n[" + partPath +
           "]\r\n\r\n¿Desea cancelar la operación?";
}

std::string NameNotWritableHere(const std::string& name) {
    return "El nombre [" + name + "] guardado en la parte 0 no se puede escribir con la codificación de "
           "caracteres de este sistema, y no lo cambio por otro.\r\n\r\n"
           "Pegue el juego con una configuración regional UTF-8 (por ejemplo, LC_ALL=C.UTF-8).";
}

std::string MissingPart(const std::string& path) {
    return "Lo siento, NO puedo hallar el archivo [" + path + "] \r\nLa operacion se cancelara ......";
}

std::string WrongPartLength(const std::string& path, std::int64_t length) {
    // The length is printed as plain digits, without GroupThousands, and the text ends with a line
    // break.
    return "Archivo " + path + ", mide " + std::to_string(length) + "\r\n";
}

std::string PartChangedWhileRead(const std::string& path) {
    return "La parte [" + path + "] cambió mientras la leía: el archivo recreado no sería el original.\r\n"
           "Vuelva a pegar cuando nada más escriba en las partes.";
}

std::string WrongRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength) {
    // Both lengths get commas: expected 1474560 with actual 1000 gives "El archivo creado mide
    // 1,000\r\n\r\nDeberia medir 1,474,560". An actual length of 0 drops the first sentence and
    // states only the expected length.
    std::string expected = GroupThousands(std::to_string(expectedLength));
    if (actualLength == 0) return "El archivo deberia medir " + expected;
    return "El archivo creado mide " + GroupThousands(std::to_string(actualLength)) + "\r\n\r\nDeberia medir " + expected;
}

}  // namespace zelvo::texts
