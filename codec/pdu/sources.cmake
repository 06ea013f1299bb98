# The protocol data units: the kinds by ident, their names, the decoders, the sender and the text form of a unit.
list(APPEND CODEC_SOURCES
  pdu/pdu.cpp
  pdu/pdu-send.cpp)
