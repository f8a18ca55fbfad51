"""A speech server for Orca that says nothing. Orca writes every utterance to its debug log before it
hands it to its speech server, so the gui tests read the utterances there and need neither
speech-dispatcher nor a sound device. Orca disabled with --disable speech would still log its object
announcements but drop its own messages (presentMessage checks enableSpeech), so speech stays
enabled and goes here."""
from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._server = None

    def getInfo(self):
        return ["silent", "silent"]

    def getVoiceFamilies(self):
        return []
