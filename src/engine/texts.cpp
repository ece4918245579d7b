#include "engine/texts.h"

#include "engine/text_helpers.h"

namespace zelvo::texts {

std::string PartsWritten(int count) { return "Archivo cortado en " + std::to_string(count) + " Partes."; }

std::string NameDoesNotFitHeader(const std::string& name) {
    return "El nombre del archivo [" + name + "] no cabe en la cabecera de la parte 0 "
           "(es demasiado largo o esta en blanco).\r\nRenombre el archivo antes de cortarlo.";
}

std::string SetBeingWritten(const std::string& part0Path) {
    return "Otro corte está escribiendo ahora las partes [" + part0Path +
           "].\r\n\r\nEspere a que termine o elija otro nombre o carpeta de destino.";
}

std::string OverwriteQuestion(const std::string& name) {
    return "El archivo [" + name + "] ya existe!\r\n¿Desea sobre-escribirlo?";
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
    return "Archivo " + path + ", mide " + std::to_string(length) + "\r\n";
}

std::string WrongRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength) {
    std::string expected = GroupThousands(std::to_string(expectedLength));
    if (actualLength == 0) return "El archivo deberia medir " + expected;
    return "El archivo creado mide " + GroupThousands(std::to_string(actualLength)) + "\r\n\r\nDeberia medir " + expected;
}

}  // namespace zelvo::texts
